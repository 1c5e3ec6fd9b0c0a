// A test shim preloaded into fretquill-arc: the first time a stream is rewound to its start, the file
// named by FRETQUILL_RESIZE_ON_REWIND ("path:size") is first cut or grown to that size. In packing,
// that first rewind is the one between the packing attempt and the stored pass, so a test can change
// the input's size exactly there, as another program writing the file might.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int fseek(std::FILE* stream, long offset, int whence) {
    using Fseek = int (*)(std::FILE*, long, int);
    static const Fseek real_fseek = reinterpret_cast<Fseek>(dlsym(RTLD_NEXT, "fseek"));
    static bool resized = false;
    const char* request = std::getenv("FRETQUILL_RESIZE_ON_REWIND");
    if (!resized && request && offset == 0 && whence == SEEK_SET) {
        resized = true;
        if (const char* colon = std::strrchr(request, ':'))
            if (truncate(std::string(request, colon).c_str(), std::atoll(colon + 1)) != 0) std::abort();
    }
    return real_fseek(stream, offset, whence);
}
