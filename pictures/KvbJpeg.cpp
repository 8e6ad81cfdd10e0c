// JPEG saving and loading through libjpeg. libjpeg reports errors by a
// callback that must not return; it jumps back to the C-only frames below,
// which hold no C++ objects, and the C++ wrappers raise the framework error.
#include "pictures/KvbJpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "framework/Exceptions.h"
#include "framework/PictureLimits.h"
#include "platform/FileNames.h"

namespace {

struct ErrorTrap {
  jpeg_error_mgr mgr;
  jmp_buf jump;
  int code;
};

void JumpOnError(j_common_ptr info) {
  auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
  trap->code = info->err->msg_code;
  std::longjmp(trap->jump, 1);
}

// Warnings (a short file, extra bytes) are not reported: the picture is shown as decoded.
void IgnoreMessage(j_common_ptr) {}

void InstallTrap(ErrorTrap& trap) {
  jpeg_std_error(&trap.mgr);
  trap.mgr.error_exit = JumpOnError;
  trap.mgr.output_message = IgnoreMessage;
  trap.code = 0;
}

[[noreturn]] void RaiseJpegError(int code) { throw fw::Exception("JPEG error #" + std::to_string(code)); }

// ---- compression --------------------------------------------------------

// libjpeg's compressor and its output buffer, released with the object.
struct Compression {
  Compression() = default;
  ~Compression() {
    if (created) jpeg_destroy_compress(&cinfo);
    std::free(out);
  }
  Compression(const Compression&) = delete;
  Compression& operator=(const Compression&) = delete;

  jpeg_compress_struct cinfo;
  ErrorTrap trap;
  bool created = false;
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
};

// Compresses `rows` (top to bottom); 0 on success, else libjpeg's message number.
int Compress(Compression* c, JSAMPROW* rows, int width, int height, J_COLOR_SPACE space, int components,
             int quality) {
  c->cinfo.err = &c->trap.mgr;
  if (setjmp(c->trap.jump)) return c->trap.code ? c->trap.code : -1;
  jpeg_create_compress(&c->cinfo);
  c->created = true;
  jpeg_mem_dest(&c->cinfo, &c->out, &c->outSize);
  c->cinfo.image_width = JDIMENSION(width);
  c->cinfo.image_height = JDIMENSION(height);
  c->cinfo.input_components = components;
  c->cinfo.in_color_space = space;
  jpeg_set_defaults(&c->cinfo);
  jpeg_set_quality(&c->cinfo, quality, TRUE);
  jpeg_simple_progression(&c->cinfo);
  jpeg_start_compress(&c->cinfo, TRUE);
  while (c->cinfo.next_scanline < c->cinfo.image_height)
    jpeg_write_scanlines(&c->cinfo, rows + c->cinfo.next_scanline, c->cinfo.image_height - c->cinfo.next_scanline);
  jpeg_finish_compress(&c->cinfo);
  return 0;
}

class Compressor {
 public:
  Compressor() { InstallTrap(state_.trap); }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  std::string Run(const fw::TBitmap& bitmap, int quality) {
    fw::TBitmap source = bitmap;
    const bool rgb32 = source.GetPixelFormat() == fw::PixelFormat::pf32bit;
    if (!rgb32) source.SetPixelFormat(fw::PixelFormat::pf24bit);
    std::vector<JSAMPROW> rows(size_t(source.Height()));
    for (int y = 0; y < source.Height(); ++y) rows[size_t(y)] = const_cast<JSAMPROW>(std::as_const(source).ScanLine(y));
    const int code = Compress(&state_, rows.data(), source.Width(), source.Height(),
                              rgb32 ? JCS_EXT_BGRX : JCS_EXT_BGR, rgb32 ? 4 : 3, quality);
    if (code) RaiseJpegError(code);
    return std::string(reinterpret_cast<const char*>(state_.out), state_.outSize);
  }

 private:
  Compression state_;
};

// ---- decompression ------------------------------------------------------

// libjpeg's decompressor, released with the object: a member of its own, so
// that it is released also when the owner's constructor throws.
struct Decompression {
  Decompression() = default;
  ~Decompression() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
  Decompression(const Decompression&) = delete;
  Decompression& operator=(const Decompression&) = delete;

  jpeg_decompress_struct cinfo;
  ErrorTrap trap;
  bool created = false;
};

int ReadHeader(Decompression* d, const unsigned char* data, size_t size) {
  d->cinfo.err = &d->trap.mgr;
  if (setjmp(d->trap.jump)) return d->trap.code ? d->trap.code : -1;
  jpeg_create_decompress(&d->cinfo);
  d->created = true;
  jpeg_mem_src(&d->cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&d->cinfo, TRUE);
  return 0;
}

// Starts decoding: reads the whole of a progressive file and every table, so
// that most damage is found before a single row is written. 0 on success.
int StartDecoding(Decompression* d, J_COLOR_SPACE space) {
  if (setjmp(d->trap.jump)) return d->trap.code ? d->trap.code : -1;
  d->cinfo.out_color_space = space;
  d->cinfo.scale_num = d->cinfo.scale_denom = 1;
  d->cinfo.dct_method = JDCT_ISLOW;
  d->cinfo.do_fancy_upsampling = TRUE;
  d->cinfo.do_block_smoothing = TRUE;
  jpeg_start_decompress(&d->cinfo);
  return 0;
}

// Decodes the rows into `rows`, one per image row. 0 on success.
int ReadRows(Decompression* d, JSAMPROW* rows) {
  if (setjmp(d->trap.jump)) return d->trap.code ? d->trap.code : -1;
  while (d->cinfo.output_scanline < d->cinfo.output_height)
    jpeg_read_scanlines(&d->cinfo, rows + d->cinfo.output_scanline,
                        d->cinfo.output_height - d->cinfo.output_scanline);
  jpeg_finish_decompress(&d->cinfo);
  return 0;
}

class Decompressor {
 public:
  explicit Decompressor(const std::string& data) : data_(data) {
    InstallTrap(state_.trap);
    const int code =
        ReadHeader(&state_, reinterpret_cast<const unsigned char*>(data_.data()), data_.size());
    if (code) RaiseJpegError(code);
    // A few header bytes can claim any size: refused before memory is taken.
    if (!fw::PictureSizeAllowed(state_.cinfo.image_width, state_.cinfo.image_height))
      RaiseJpegError(JERR_IMAGE_TOO_BIG);
  }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;

  int Width() const { return int(state_.cinfo.image_width); }
  int Height() const { return int(state_.cinfo.image_height); }

  /// Starts decoding into rows of 32-bit (B, G, R, x) or 24-bit (B, G, R) pixels.
  void Start(bool rgb32) {
    const int code = StartDecoding(&state_, rgb32 ? JCS_EXT_BGRX : JCS_EXT_BGR);
    if (code) RaiseJpegError(code);
  }

  /// Decodes the picture into the top left of `target` (the format given to
  /// Start), which holds at least the picture's size.
  void ReadInto(fw::TBitmap& target) {
    std::vector<JSAMPROW> rows(static_cast<size_t>(Height()));
    for (int y = 0; y < Height(); ++y) rows[size_t(y)] = target.ScanLine(y);
    const int code = ReadRows(&state_, rows.data());
    if (code) RaiseJpegError(code);
  }

 private:
  const std::string& data_;
  Decompression state_;
};

std::string ReadJpegFile(const std::string& fileName) {
  std::string data;
  if (!zt::platform::ReadWholeFile(fileName, data)) throw fw::Exception("Cannot open file " + fileName);
  return data;
}

}  // namespace

void SaveBitmapAsJpeg(const std::string& FileName, const fw::TBitmap& Bitmap, uint8_t Quality) {
  const int quality = (Quality >= 1 && Quality <= 100) ? Quality : JpegDefaultQuality;
  std::string bytes;
  if (!Bitmap.Empty()) bytes = Compressor().Run(Bitmap, quality);
  if (!zt::platform::WriteWholeFile(FileName, bytes)) throw fw::Exception("Cannot create file " + FileName);
}

void LoadJpegIntoImage(const std::string& FileName, fw::TImage* Image) {
  const std::string data = ReadJpegFile(FileName);
  Decompressor jpeg(data);
  if (!Image) return;
  const int w = jpeg.Width(), h = jpeg.Height();
  Image->resize(w, h);
  const QRect area(0, 0, w, h);
  if (!Image->Picture().HasGraphic() && Image->size() == area.size()) {
    // An empty picture gets a bitmap of the JPEG's size: the JPEG fills it.
    jpeg.Start(true);
    fw::TBitmap fresh{QImage(w, h, QImage::Format_RGB32)};
    if (fresh.Empty()) throw fw::Exception("Out of system resources");
    jpeg.ReadInto(fresh);
    Image->Picture().SetBitmap(fresh);
    Image->PictureChanged();
    return;
  }
  fw::TBitmap& target = Image->CanvasBitmap();
  const fw::PixelFormat format = target.GetPixelFormat();
  const bool rgb32 = format != fw::PixelFormat::pf24bit;
  jpeg.Start(rgb32);
  if ((format == fw::PixelFormat::pf32bit || format == fw::PixelFormat::pf24bit) && target.Width() >= w &&
      target.Height() >= h) {
    // The bitmap's own rows take the pixels; the tables and, for a
    // progressive file, all its scans were read by Start.
    jpeg.ReadInto(target);
    if (Image->AutoSize()) Image->PictureChanged();
    else Image->PictureChanged(area);
    return;
  }
  fw::TBitmap decoded{QImage(w, h, rgb32 ? QImage::Format_RGB32 : QImage::Format_BGR888)};
  if (decoded.Empty()) throw fw::Exception("Out of system resources");
  jpeg.ReadInto(decoded);
  Image->Draw(0, 0, decoded);
}
