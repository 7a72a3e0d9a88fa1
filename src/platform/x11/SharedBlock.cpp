/*
 * Reads rectangles of a screen's root window through one shared-memory segment. read makes and
 * attaches the segment on its first call, then keeps an image over it that is rebuilt only when
 * the screen or size changes. release drops that image, detaches with a sync and unmaps the
 * memory.
 */
#include "platform/x11/SharedBlock.h"

#include "platform/x11/SegmentImage.h"

#include <sys/ipc.h>
#include <sys/shm.h>

namespace zorbinka::x11 {

XImage* SharedBlock::read(int screen, int x, int y, int width, int height) {
    // Capping both sides keeps every block inside the segment sized below; a larger block returns
    // null.
    if (width <= 0 || height <= 0 || width > largestSide || height > largestSide)
        return nullptr;
    if (!attached_) {
        // Room for the largest block at 32 bits a pixel, whatever the screen's depth.
        const std::size_t size = static_cast<std::size_t>(largestSide) * largestSide * 4;
        segment_.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (segment_.shmid < 0)
            return nullptr;
        void* memory = shmat(segment_.shmid, nullptr, 0);
        // Marked for removal at once, so the segment goes when both sides detach, even if the
        // attach below fails.
        shmctl(segment_.shmid, IPC_RMID, nullptr);
        if (memory == reinterpret_cast<void*>(-1))
            return nullptr;
        segment_.shmaddr = static_cast<char*>(memory);
        segment_.readOnly = False;
        if (!XShmAttach(display_, &segment_)) {
            shmdt(segment_.shmaddr);
            segment_.shmaddr = nullptr;
            return nullptr;
        }
        attached_ = true;
    }
    // For example, 64x64 then 32x32 on one screen gives a new image over the same memory.
    if (!image_ || imageScreen_ != screen || image_->width != width || image_->height != height) {
        destroyImageOverSegment(image_);
        image_ = XShmCreateImage(display_, DefaultVisual(display_, screen), DefaultDepth(display_, screen),
                                 ZPixmap, nullptr, &segment_, width, height);
        if (!image_)
            return nullptr;
        image_->data = segment_.shmaddr;
        imageScreen_ = screen;
    }
    if (!XShmGetImage(display_, RootWindow(display_, screen), image_, x, y, AllPlanes))
        return nullptr;
    return image_;
}

void SharedBlock::release() {
    destroyImageOverSegment(image_);
    image_ = nullptr;
    imageScreen_ = -1;
    if (attached_) {
        XShmDetach(display_, &segment_);
        // The sync makes the server detach before shmdt unmaps the memory.
        XSync(display_, False);
        attached_ = false;
    }
    if (segment_.shmaddr) {
        shmdt(segment_.shmaddr);
        segment_.shmaddr = nullptr;
    }
}

} // namespace zorbinka::x11
