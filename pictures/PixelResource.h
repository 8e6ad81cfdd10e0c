#pragma once
// Built-in pictures compiled in already decoded at 24 bits ("BGR24"
// resources), so that the default skin is lent from the program at start
// instead of being decoded and converted.
#include <QImage>
#include <QRect>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/Graphics.h"
#include "platform/ProgramPages.h"

/// The stored form of a 24-bit picture: a 16-byte header ("ZT24", then the
/// width, height and bytes per row, little-endian) and the rows, B, G, R.
/// Empty when `picture` is not a non-empty Format_BGR888 image.
std::string EncodePixelResource(const QImage& picture);

/// The picture stored in `data`, read in place (nothing copied): `data` must
/// outlive it. Nothing when the header is damaged, the rows do not fit the
/// bytes, or a row does not start on a 4-byte boundary as Qt needs.
std::optional<QImage> ViewPixelResource(std::string_view data);

/// The "BGR24" resource `name` as a 24-bit bitmap whose pixels stay in the
/// program (a change copies them first); nothing when there is none.
std::optional<fw::TBitmap> LendPixelResource(const std::string& name);

/// `rect` of `picture`, whose pixels are bytes of the program's own file (a
/// lent picture, as above), as a writable picture of its own whose pages are
/// copied only as they are first written. Nothing when the pixels are not the
/// program's, or `rect` is not inside the picture or starts off a 4-byte boundary.
/// `pages`, when given, is pointed at the mapping, which lives as long as the
/// picture's last copy: its copied pages can be given back.
std::optional<QImage> CopyOnWriteCut(const QImage& picture, const QRect& rect,
                                     std::weak_ptr<zt::platform::ProgramPages>* pages = nullptr);

/// Whether `cut`, cut by CopyOnWriteCut from `picture` at its first pixel and
/// mapped by `pages`, still shows `area` of the picture as the program stores
/// it: none of the pages that hold that area has been written since.
bool CutShowsUnchanged(const QImage& cut, const zt::platform::ProgramPages& pages, const QImage& picture,
                       const QRect& area);

/// Unmaps the pages of `picture`'s pixels that reading it mapped in, when they
/// are the program's own (a lent picture): drawing a few rows of one maps in
/// hundreds of kilobytes around them. The picture reads the same after.
void ReleaseReadPixels(const QImage& picture);
