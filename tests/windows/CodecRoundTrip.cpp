// Writes a small image as PNG and as JPEG in memory and reads both back, with the codecs the
// Windows build links statically. The headers are included as Debian's JUCE includes them: after
// <windows.h>, inside namespaces of their own, libjpeg with its internals.
#include <windows.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace zlibNamespace
{
#include <zlib.h>
}

namespace pnglibNamespace
{
using namespace zlibNamespace;
#include <png.h>
}

namespace jpeglibNamespace
{
#define JPEG_INTERNALS
#undef FAR
#include <jpeglib.h>
}

namespace
{
constexpr int width = 37; // odd sizes, so rows are neither whole JPEG blocks nor aligned
constexpr int height = 21;
using Pixels = std::vector<unsigned char>; // RGB, row after row

// Builds a gradient where red rises from 0 to 255 across the columns, green rises from 0 to 255
// down the rows, and blue stays at 128; for example, x = 18 gives 18 * 255 / 36 = 127. Each pixel
// is three bytes, so the vector ends at 37 * 21 * 3 = 2331 bytes.
Pixels testImage()
{
    Pixels rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgb.insert (rgb.end(), { (unsigned char) (x * 255 / (width - 1)),
                                     (unsigned char) (y * 255 / (height - 1)), (unsigned char) 128 });
    return rgb;
}

// Prints the failed step on stderr and returns 1, so main can return it as the exit status.
int failed (const char* what)
{
    std::fprintf (stderr, "codec round trip: %s\n", what);
    return 1;
}

namespace png
{
using namespace pnglibNamespace;

// Keeps the offset of the next unread byte in data; it holds a reference, so the vector must
// outlive the reader, as it does within read.
struct Reader
{
    const std::vector<unsigned char>& data;
    size_t position = 0;
};

// libpng's write callback appends each chunk of encoded bytes to the vector that was handed to
// png_set_write_fn as the io pointer.
void append (png_structp p, png_bytep bytes, png_size_t size)
{
    auto& out = *static_cast<std::vector<unsigned char>*> (png_get_io_ptr (p));
    out.insert (out.end(), bytes, bytes + size);
}

// libpng's read callback serves bytes from memory; a request past the end raises png_error, which
// longjmps back to read's setjmp, so a cut-short PNG makes read return false.
void take (png_structp p, png_bytep bytes, png_size_t size)
{
    auto& in = *static_cast<Reader*> (png_get_io_ptr (p));
    if (in.position + size > in.data.size())
        png_error (p, "read past the end");
    std::copy (in.data.begin() + (long) in.position, in.data.begin() + (long) (in.position + size), bytes);
    in.position += size;
}

// Encodes rgb as an 8-bit, non-interlaced RGB PNG, one row at a time; any libpng error jumps to
// the setjmp branch, which frees both structs and returns false.
bool write (const Pixels& rgb, std::vector<unsigned char>& out)
{
    out.clear();
    png_structp p = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct (p);
    // setjmp must be armed before any call that can raise png_error; it returns nonzero only when
    // libpng jumps back after an error.
    if (setjmp (png_jmpbuf (p)))
    {
        png_destroy_write_struct (&p, &info);
        return false;
    }
    png_set_write_fn (p, &out, append, nullptr);
    png_set_compression_level (p, Z_BEST_COMPRESSION);
    png_set_IHDR (p, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                  PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info (p, info);
    for (int y = 0; y < height; ++y)
        png_write_row (p, rgb.data() + y * width * 3);
    png_write_end (p, info);
    png_destroy_write_struct (&p, &info);
    return true;
}

bool read (const std::vector<unsigned char>& data, Pixels& rgb)
{
    png_structp p = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct (p);
    if (setjmp (png_jmpbuf (p)))
    {
        png_destroy_read_struct (&p, &info, nullptr);
        return false;
    }
    Reader reader { data };
    png_set_read_fn (p, &reader, take);
    png_read_info (p, info);
    // Requiring exactly 37 * 3 = 111 bytes per row refuses any other depth or colour type before
    // rows are written into a buffer sized for this layout.
    if (png_get_image_width (p, info) != width || png_get_image_height (p, info) != height
        || png_get_rowbytes (p, info) != width * 3)
        png_error (p, "unexpected header");
    rgb.assign (width * height * 3, 0);
    for (int y = 0; y < height; ++y)
        png_read_row (p, rgb.data() + y * width * 3, nullptr);
    png_read_end (p, nullptr);
    png_destroy_read_struct (&p, &info, nullptr);
    return true;
}
} // namespace png

namespace jpeg
{
using namespace jpeglibNamespace;
using jpeglibNamespace::boolean; // as JUCE's loader has it; fails if jconfig.h skipped the typedef

// The jpeg_error_mgr comes first, so the err pointer that libjpeg passes to leave is also the
// address of the whole ErrorExit.
struct ErrorExit
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Stands in for libjpeg's default error_exit, jumping back to the setjmp in write or read so that
// errors return false instead of ending the process.
void leave (j_common_ptr info)
{
    std::longjmp (reinterpret_cast<ErrorExit*> (info->err)->jump, 1);
}

bool write (const Pixels& rgb, std::vector<unsigned char>& out)
{
    jpeg_compress_struct info {};
    ErrorExit error {};
    info.err = jpeg_std_error (&error.manager);
    error.manager.error_exit = leave;
    // jpeg_mem_dest allocates and grows this buffer itself, so both the error path and the normal
    // path free it.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp (error.jump))
    {
        jpeg_destroy_compress (&info);
        std::free (buffer);
        return false;
    }
    jpeg_create_compress (&info);
    jpeg_mem_dest (&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults (&info);
    jpeg_set_quality (&info, 95, (boolean) TRUE);
    jpeg_start_compress (&info, (boolean) TRUE);
    // next_scanline counts the rows already taken; each pass hands over one row, and the cast only
    // drops const for the library's row type.
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = const_cast<unsigned char*> (rgb.data()) + info.next_scanline * width * 3;
        jpeg_write_scanlines (&info, &row, 1);
    }
    jpeg_finish_compress (&info);
    // The bytes are copied out before jpeg_destroy_compress and free release the buffer.
    out.assign (buffer, buffer + size);
    jpeg_destroy_compress (&info);
    std::free (buffer);
    return true;
}

bool read (const std::vector<unsigned char>& data, Pixels& rgb)
{
    jpeg_decompress_struct info {};
    ErrorExit error {};
    info.err = jpeg_std_error (&error.manager);
    error.manager.error_exit = leave;
    if (setjmp (error.jump))
    {
        jpeg_destroy_decompress (&info);
        return false;
    }
    jpeg_create_decompress (&info);
    jpeg_mem_src (&info, data.data(), data.size());
    jpeg_read_header (&info, (boolean) TRUE);
    // Asks for RGB output whatever colour space the header announced; this must sit between
    // jpeg_read_header and jpeg_start_decompress, where the output parameters get fixed.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress (&info);
    // Calling error_exit directly sends a size or component mismatch down the same longjmp cleanup
    // path as a library error.
    if (info.output_width != width || info.output_height != height || info.output_components != 3)
        error.manager.error_exit (reinterpret_cast<j_common_ptr> (&info));
    rgb.assign (width * height * 3, 0);
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = rgb.data() + info.output_scanline * width * 3;
        jpeg_read_scanlines (&info, &row, 1);
    }
    jpeg_finish_decompress (&info);
    jpeg_destroy_decompress (&info);
    return true;
}
} // namespace jpeg

// Walks the length of a; both read functions size their output to width * height * 3, the same
// length as testImage's result.
int largestDifference (const Pixels& a, const Pixels& b)
{
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max (largest, std::abs (a[i] - b[i]));
    return largest;
}
} // namespace

int main()
{
    const Pixels image = testImage();
    std::vector<unsigned char> encoded;
    Pixels decoded;

    // A PNG signature alone is 8 bytes, so anything shorter cannot be a whole image.
    if (! png::write (image, encoded) || encoded.size() < 8)
        return failed ("libpng could not write the image");
    if (! png::read (encoded, decoded))
        return failed ("libpng could not read its own image back");
    if (decoded != image)
        return failed ("the PNG came back with other pixels");
    std::printf ("PNG: %zu bytes, read back bit for bit\n", encoded.size());

    if (! jpeg::write (image, encoded))
        return failed ("libjpeg could not write the image");
    if (! jpeg::read (encoded, decoded))
        return failed ("libjpeg could not read its own image back");
    // A smooth gradient at quality 95 comes back within a few steps of every value.
    const int difference = largestDifference (image, decoded);
    if (difference > 8)
        return failed ("the JPEG came back further from the image than quality 95 allows");
    std::printf ("JPEG: %zu bytes, read back within %d of every value\n", encoded.size(), difference);

    // Damaged files are refused through the libraries' error exits (a longjmp out of their code),
    // not by crashing.
    encoded[1] = 0;
    // Zeroing byte 1 breaks the JPEG start-of-image marker, so read has to fail through leave.
    if (jpeg::read (encoded, decoded))
        return failed ("libjpeg read a JPEG without its start marker");
    // encoded now holds the damaged JPEG, so a fresh PNG is written; halving it makes take raise
    // png_error partway through the rows.
    if (! png::write (image, encoded))
        return failed ("libpng could not write the image");
    encoded.resize (encoded.size() / 2);
    if (png::read (encoded, decoded))
        return failed ("libpng read half a PNG");

    // Prints the linked versions for the log; main reaches its 0 only after every check above has
    // passed.
    std::printf ("zlib %s, libpng %s, libjpeg-turbo %d\n", zlibNamespace::zlibVersion(),
                 pnglibNamespace::png_get_libpng_ver (nullptr), LIBJPEG_TURBO_VERSION_NUMBER);
    return 0;
}
