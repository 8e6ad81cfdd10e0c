#pragma once
// GIF pictures: loading a GIF resource or file into an image control, and
// writing a bitmap as a GIF89a with a comment to a stream or a file.
#include <QBuffer>
#include <QByteArray>
#include <cstdint>
#include <string>

#include "framework/Graphics.h"
#include "framework/Image.h"

/// Length of the final comment of every GIF written here.
inline constexpr size_t GifFinalCommentLength = 135;

/// Loads the resource of type "GIF" named ResName into Image (see LoadGifIntoImage).
/// Raises "Resource NAME not found", even when Image is null.
void LoadGifResIntoImage(const std::string& ResName, fw::TImage* Image);

/// Loads a GIF file into Image: nothing at all when the file does not exist;
/// the control takes the logical screen size (widened to every image) and a
/// bitmap of the first image; an undecodable GIF gives 105 x 105 and an empty
/// picture. A null Image: the file is still read.
void LoadGifIntoImage(const std::string& FileName, fw::TImage* Image);

/// Appends Bitmap as a one-image GIF89a to Stream, with the exact colours of
/// the bitmap (at most 256), Comment in the final 135-byte comment (or in an
/// image comment when longer) and TransparentColor (0x00BBGGRR) transparent
/// when Transparent. False, and Stream unchanged, when the bitmap has no
/// pixels or more than 256 colours, or the encoder failed (with a beep).
bool WriteBitmapAsGif(const fw::TBitmap& Bitmap, QByteArray& Stream, bool Interlaced, bool Transparent,
                      uint32_t TransparentColor, const std::string& Comment);

/// The same, appending to the buffer's bytes; an open buffer is left positioned at its end.
bool WriteBitmapAsGif(const fw::TBitmap& Bitmap, QBuffer& Stream, bool Interlaced, bool Transparent,
                      uint32_t TransparentColor, const std::string& Comment);

/// Writes the GIF of WriteBitmapAsGif to FileName (created or overwritten);
/// false and no file written when WriteBitmapAsGif fails. Raises
/// "Cannot create file NAME" when the file cannot be written.
bool SaveBitmapAsGif(const fw::TBitmap& Bitmap, const std::string& FileName, bool Interlaced, bool Transparent,
                     uint32_t TransparentColor, const std::string& Comment);

/// Bitmap as a GIF can hold it: the bitmap itself when it has at most 256
/// colours, else its pixels reduced to 256 colours by giflib's quantiser.
/// Raises fw::Exception when the colours cannot be reduced.
fw::TBitmap WithGifColors(const fw::TBitmap& Bitmap);
