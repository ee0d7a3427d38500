/*
 * Rebuilds a new database file in memory: the packed image whose flags equal those asked for is
 * laid, run by run, over zeros.
 */
#include "data/fresh_images.h"

#include <cstring>

#include "data/fresh_image_data.h"

namespace {

QByteArray unpack(const PackedImage& image) {
    QByteArray file(image.size, '\0');
    const unsigned char* bytes = image.bytes;
    for (std::size_t i = 0; i < image.spanCount; ++i) {
        const ImageSpan& span = image.spans[i];
        std::memcpy(file.data() + span.offset, bytes, span.length);
        // The runs lie end to end, so each starts where the last one ended.
        bytes += span.length;
    }
    return file;
}

}  // namespace

std::optional<QByteArray> freshDatabaseImage(unsigned homes) {
    for (std::size_t i = 0; i < PackedImageCount; ++i)
        if (PackedImages[i].homes == homes) return unpack(PackedImages[i]);
    return std::nullopt;
}
