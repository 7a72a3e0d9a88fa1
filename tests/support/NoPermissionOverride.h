#pragma once

// While it lives, the calling thread obeys permission bits even when it runs as root
// (Linux: the effective CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH are lowered, and raised
// again at the end), so a test of a read-only file or folder checks what a user meets
// whoever runs it. Elsewhere it does nothing.

#if defined(__linux__)
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace zorbinka::test {

class NoPermissionOverride {
public:
    NoPermissionOverride() {
#if defined(__linux__)
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        lowered_ = syscall(SYS_capset, &header_, lowered) == 0;
#endif
    }
    ~NoPermissionOverride() {
#if defined(__linux__)
        if (lowered_)
            syscall(SYS_capset, &header_, saved_);
#endif
    }
    NoPermissionOverride(const NoPermissionOverride&) = delete;
    NoPermissionOverride& operator=(const NoPermissionOverride&) = delete;

private:
#if defined(__linux__)
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
#endif
};

} // namespace zorbinka::test
