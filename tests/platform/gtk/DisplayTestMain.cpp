// The tests that make windows start GTK on the X display the wrapper made for them.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(&argc, &argv)) {
        std::fputs("these tests need an X display (run them through run-on-xvfb.sh)\n", stderr);
        return 1;
    }
    return RUN_ALL_TESTS();
}
