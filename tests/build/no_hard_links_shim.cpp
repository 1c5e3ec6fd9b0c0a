// A test shim preloaded into fretquill-build: link() fails as it does on a file system without hard
// links (a FAT memory stick), so a test can see the builder keep the old library there too.
#include <cerrno>

extern "C" int link(const char*, const char*) {
    errno = EPERM;
    return -1;
}
