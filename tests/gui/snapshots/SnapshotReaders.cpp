// Readers of the written pictures through giflib and libjpeg themselves.
#include <cstdio>
#include <gif_lib.h>
#include <jpeglib.h>
#include <csetjmp>
#include "SnapshotFixture.h"

namespace zt::test {

// Decodes written pictures with giflib and libjpeg directly, so the tests judge them by outside
// decoders. ReadGif loads the whole file and copies the first frame's colours and the comment
// texts out before closing it. ReadJpeg stops after the header, where size, coding mode and
// quantization tables are already known. In both, ok is set as the last step of a successful read.
GifInfo ReadGif(const std::string& path) {
  GifInfo info;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return info;
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount >= 1) {
    const SavedImage& image = gif->SavedImages[0];
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    info.width = gif->SWidth;
    info.height = gif->SHeight;
    if (map) {
      const int n = image.ImageDesc.Width * image.ImageDesc.Height;
      for (int i = 0; i < n; ++i) {
        const GifColorType c = map->Colors[image.RasterBits[i]];
        info.pixels.push_back(qRgb(c.Red, c.Green, c.Blue));
      }
    }
    // One GIF comment can span several blocks of at most 255 bytes: 300 bytes arrive as 255 plus
    // 45, joined here into one text.
    auto collect = [&info](const ExtensionBlock* blocks, int count) {
      std::string text;
      bool open = false;
      for (int i = 0; i < count; ++i) {
        if (blocks[i].Function == COMMENT_EXT_FUNC_CODE) {
          if (open) info.comments.push_back(text);
          text.assign(reinterpret_cast<const char*>(blocks[i].Bytes), blocks[i].ByteCount);
          open = true;
        } else if (blocks[i].Function == CONTINUE_EXT_FUNC_CODE && open) {
          text.append(reinterpret_cast<const char*>(blocks[i].Bytes), blocks[i].ByteCount);
        } else if (open) {
          info.comments.push_back(text);
          open = false;
        }
      }
      if (open) info.comments.push_back(text);
    };
    collect(image.ExtensionBlocks, image.ExtensionBlockCount);
    collect(gif->ExtensionBlocks, gif->ExtensionBlockCount);
    info.ok = true;
  }
  DGifCloseFile(gif, &error);
  return info;
}

namespace {
struct JpegError {
  // Must stay the first member, because OnJpegError casts the manager's address back to JpegError.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};
void OnJpegError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}
} // namespace

JpegInfo ReadJpeg(const std::string& path) {
  JpegInfo info;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return info;
  jpeg_decompress_struct cinfo;
  JpegError error;
  cinfo.err = jpeg_std_error(&error.mgr);
  error.mgr.error_exit = OnJpegError;
  // Libjpeg errors land here through longjmp. A fresh JpegInfo is returned because locals changed
  // after setjmp are indeterminate by then.
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return JpegInfo{};
  }
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, file);
  jpeg_read_header(&cinfo, TRUE);
  info.width = static_cast<int>(cinfo.image_width);
  info.height = static_cast<int>(cinfo.image_height);
  info.progressive = cinfo.progressive_mode;
  // Entry 0 is the DC step and entry 1 the first AC step.
  if (cinfo.quant_tbl_ptrs[0]) {
    info.lumaDc = cinfo.quant_tbl_ptrs[0]->quantval[0];
    info.lumaFirstAc = cinfo.quant_tbl_ptrs[0]->quantval[1];
  }
  info.ok = true;
  jpeg_destroy_decompress(&cinfo);
  std::fclose(file);
  return info;
}

} // namespace zt::test
