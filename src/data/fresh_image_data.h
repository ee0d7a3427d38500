#pragma once

#include <cstddef>

// The images of new database files (fresh_images.h) as fresh_images_writer packs them: a
// new file is mostly empty pages, so only the runs of bytes that are not zero are kept.
struct ImageSpan {
    unsigned offset;  // where the run begins in the file
    unsigned length;
};

struct PackedImage {
    unsigned homes;  // TableHome flags of the folder whose file it is
    unsigned size;   // of the whole file, in bytes
    const ImageSpan* spans;
    std::size_t spanCount;
    const unsigned char* bytes;  // the runs, one after the other
};

extern const PackedImage PackedImages[];
extern const std::size_t PackedImageCount;
