/*
 * Saves a FrameBuffer as an 8-bit RGBA PNG and loads a PNG back into one, using libpng. The public
 * functions own the FILE and log the failures, while WriteRows and ReadRows hold the libpng calls.
 * A libpng error jumps back to the setjmp in those helpers, which free libpng's structures and
 * return false. In both directions libpng works directly on the image's memory through a table of
 * row pointers, so the buffer must not be resized while that table is in use.
 */
#include "platform/present/Png.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/log/Log.h"

namespace platform {

namespace {

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

// libpng reports errors through longjmp; these handlers log first.
void OnPngError(png_structp png, png_const_charp message) {
    Log::Error("present", "png: %s", message);
    // An error handler must not return to libpng; this continues in the setjmp branch of WriteRows
    // or ReadRows.
    png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp message) { Log::Warning("present", "png: %s", message); }

// Kept apart from the setjmp frame so no C++ object with a destructor lives across it.
bool WriteRows(FILE* file, const FrameBuffer& image, png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 when first called and non-zero when an error jumps back here, so this one
    // branch cleans up after both a failed allocation and any later libpng error.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool ReadRows(FILE* file, FrameBuffer& out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // Volatile: it is set after setjmp, and the error branch (reached by longjmp from a
    // truncated or broken file) must see the allocated rows to free them.
    png_bytep* volatile rows = nullptr;
    // `rows` may still be null here, which png_free accepts.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_free(png, rows);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // Checked before Resize, so a broken header cannot ask for more than 16384 * 16384 * 4 bytes,
    // which is 1 GiB. png_error ends in the branch above.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) png_error(png, "image size out of range");
    // Everything to 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Adds an opaque alpha only to images that still have none after the expansion.
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    // png_read_update_info has to come first for this to be the converted size. Rows are read
    // straight into the pixels, so a longer row would run into the next one or past the end.
    if (png_get_rowbytes(png, info) != w * 4) png_error(png, "unexpected row layout");
    out.Resize(static_cast<int>(w), static_cast<int>(h));
    // Taken after Resize, which may move the pixel storage that the pointers refer to.
    rows = static_cast<png_bytep*>(png_malloc(png, sizeof(png_bytep) * h));
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = out.data() + static_cast<std::size_t>(y) * w * 4;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    png_free(png, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

bool WritePng(const FrameBuffer& image, const std::string& path) {
    if (image.width() <= 0 || image.height() <= 0) {
        Log::Error("present", "cannot write an empty image to '%s'", path.c_str());
        return false;
    }
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        Log::Error("present", "cannot open '%s' to write a PNG", path.c_str());
        return false;
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(image.data()) + static_cast<std::size_t>(y) * image.width() * 4;
    bool ok = WriteRows(file.get(), image, rows.data());
    // Closed by hand because buffered data may only be written now, and a full disk shows up in
    // this result. release() prevents a second close, and fclose stands first so that it runs even
    // when `ok` is already false.
    ok = std::fclose(file.release()) == 0 && ok;
    if (!ok) {
        Log::Error("present", "writing the PNG '%s' failed", path.c_str());
        // Removes the incomplete file, so it is not taken for a picture.
        std::remove(path.c_str());
    }
    return ok;
}

std::optional<FrameBuffer> ReadPng(const std::string& path) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        Log::Error("present", "cannot open the PNG '%s'", path.c_str());
        return std::nullopt;
    }
    unsigned char signature[8] = {};
    if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        Log::Error("present", "'%s' is not a PNG", path.c_str());
        return std::nullopt;
    }
    // The signature check consumed 8 bytes, and ReadRows expects the stream at the start of the
    // file.
    std::rewind(file.get());
    FrameBuffer image;
    if (!ReadRows(file.get(), image)) {
        Log::Error("present", "reading the PNG '%s' failed", path.c_str());
        return std::nullopt;
    }
    return image;
}

}  // namespace platform
