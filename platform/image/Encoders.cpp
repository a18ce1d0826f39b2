/*
 * Compresses a PixelView into a JPEG or PNG held in memory, from RGB or four-byte Bgrx rows. Both
 * encoders check the view first and put the reason for a failure in EncodedImage::error. JPEG
 * hands the whole picture to the thread's TurboJPEG handle, which reads either layout itself. PNG
 * goes row by row through libpng, whose callbacks reach the output bytes and the error text
 * through one PngSink.
 */
#include "platform/image/Encoders.h"

#include <png.h>
#include <turbojpeg.h>

#include <csetjmp>
#include <cstring>
#include <memory>

namespace zk {
namespace {

EncodedImage Failed(std::string why) {
  EncodedImage out;
  out.error = std::move(why);
  return out;
}

// One compressor per thread: making one costs more than a small encode.
tjhandle Compressor() {
  struct Handle {
    tjhandle h = tjInitCompress();
    ~Handle() {
      if (h) tjDestroy(h);
    }
  };
  // Made at a thread's first encode and destroyed when the thread ends. A failed init stays null,
  // so later JPEG encodes on that thread fail too.
  thread_local Handle handle;
  return handle.h;
}

struct PngSink {
  std::vector<uint8_t>* bytes;
  char message[256];
  std::vector<uint8_t> row;  // a four-byte row made RGB: a plain loop, far faster than libpng's
};

void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  sink->bytes->insert(sink->bytes->end(), data, data + length);
}

void PngFlush(png_structp) {}

void PngError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  std::snprintf(sink->message, sizeof sink->message, "%s", message ? message : "libpng error");
  // libpng forbids an error handler to return, so this jumps to the setjmp in WritePng; the
  // message is copied first because the sink outlives the jump.
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Everything that libpng's longjmp may skip over lives outside the function that calls setjmp.
bool WritePng(const PixelView& image, PngSink& sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, PngError, PngWarning);
  if (!png) {
    std::snprintf(sink.message, sizeof sink.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // A libpng error in any later call resumes here with setjmp nonzero and the message already
  // filled in. When info is null, setjmp is not reached, so the message is set by hand.
  if (!info || setjmp(png_jmpbuf(png))) {
    if (!info) std::snprintf(sink.message, sizeof sink.message, "out of memory");
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, PngWrite, PngFlush);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  if (image.layout == PixelLayout::Bgrx) sink.row.resize(static_cast<size_t>(image.width) * 3);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* in = image.Row(y);
    if (image.layout == PixelLayout::Bgrx) {
      uint8_t* out = sink.row.data();
      for (int x = 0; x < image.width; ++x, in += 4, out += 3) {
        uint32_t p = 0;
        // Bytes 10 20 30 00 (hex; blue, green, red, unused) load as 0x00302010, and the shifts
        // write 30 20 10.
        std::memcpy(&p, in, 4);  // 0xXXRRGGBB on this byte order
        out[0] = static_cast<uint8_t>(p >> 16);
        out[1] = static_cast<uint8_t>(p >> 8);
        out[2] = static_cast<uint8_t>(p);
      }
      in = sink.row.data();
    }
    png_write_row(png, const_cast<png_bytep>(in));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

EncodedImage EncodeJpeg(const PixelView& image, int quality) {
  if (!image.Valid()) return Failed("no pixels to encode");
  if (quality < 1 || quality > 100) return Failed("JPEG quality must be 1 to 100");
  tjhandle tj = Compressor();
  if (!tj) return Failed("cannot start the JPEG encoder");
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const int format = image.layout == PixelLayout::Bgrx ? TJPF_BGRX : TJPF_RGB;
  // With a null buffer and no flags, TurboJPEG allocates the output itself, so both paths below
  // must release it with tjFree.
  if (tjCompress2(tj, image.pixels, image.width, static_cast<int>(image.pitch), image.height, format, &buffer, &size,
                  TJSAMP_420, quality, 0) != 0) {
    std::string why = tjGetErrorStr2(tj);
    tjFree(buffer);
    return Failed("JPEG: " + why);
  }
  EncodedImage out;
  out.bytes.assign(buffer, buffer + size);
  tjFree(buffer);
  return out;
}

EncodedImage EncodePng(const PixelView& image) {
  if (!image.Valid()) return Failed("no pixels to encode");
  EncodedImage out;
  // Level 1 output is a little under the raw size for a screen; one allocation mostly.
  out.bytes.reserve(static_cast<size_t>(image.width) * BytesPerPixel(image.layout) * static_cast<size_t>(image.height) /
                    2);
  PngSink sink{&out.bytes, {}, {}};
  // A failed encode may leave part of a PNG in out.bytes; Failed returns a fresh result without
  // it.
  if (!WritePng(image, sink)) return Failed(std::string("PNG: ") + sink.message);
  return out;
}

}  // namespace zk
