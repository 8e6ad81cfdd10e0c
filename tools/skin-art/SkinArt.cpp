// Paints the default skin: a dark arcade deck inside the twelve-sided
// outline, neon edges, round buttons, the title column and the load meter.
#include "tools/skin-art/SkinArt.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>

#include <cmath>

#include "tools/skin-art/Palette16.h"

namespace skinart {
namespace {

// The window's outline, as the window region uses it.
QPolygonF Outline() {
  // Twelve corners, clockwise on screen from the left edge. (225, 118) and (423, 311) are the two
  // notches that cut into the shape. The lowest corners lie at y = 430.
  return QPolygonF({QPointF(0, 110), QPointF(105, 0), QPointF(225, 118), QPointF(340, 0), QPointF(514, 0),
                    QPointF(640, 120), QPointF(640, 287), QPointF(520, 411), QPointF(423, 311), QPointF(300, 430),
                    QPointF(127, 430), QPointF(0, 300)});
}

QPainterPath OutlinePath() {
  // A fill closes an open polygon by itself, but a stroke does not: without closeSubpath the left
  // edge from (0, 300) to (0, 110) would get no line in PaintFrame and no inset in Inset.
  QPainterPath p;
  p.addPolygon(Outline());
  p.closeSubpath();
  return p;
}

// The outline moved inwards by `d` pixels.
QPainterPath Inset(const QPainterPath& path, double d) {
  // A stroke is centred on its path, so a width of 2 * d reaches d pixels inwards; subtracting it
  // leaves the shape shrunk by d. simplified() merges the result into plain contours that can be
  // stroked again as a rim.
  QPainterPathStroker stroker;
  stroker.setWidth(2 * d);
  stroker.setJoinStyle(Qt::MiterJoin);
  return path.subtracted(stroker.createStroke(path)).simplified();
}

// Left edge of the title column: every title starts 6 pixels right of it.
double TitleEdge(double y) { return 344 + (y - 45) / 2; }
// The thirteen title slots are 20 pixels high and start at y = 45, so the last one ends at 45 + 13
// * 20 = 305. The top leaves 3 pixels above the first slot. The left edge runs from x = 342.5 at
// the top to 474 at the bottom.
constexpr double kBandTop = 42, kBandBottom = 305;

// The right side at x = 700 lies beyond the picture on purpose of the clip: users of this shape
// must clip to the outline, which then forms the right edge.
QPolygonF TitleBand() {
  return QPolygonF({QPointF(TitleEdge(kBandTop), kBandTop), QPointF(700, kBandTop), QPointF(700, kBandBottom),
                    QPointF(TitleEdge(kBandBottom), kBandBottom)});
}

// The pixel size is cut to a whole number, so 8.5 gives 8. A spacing of 0 leaves the font's own
// spacing alone. Qt substitutes another font if the family is not installed, which changes the
// width of the lettering.
QFont Font(const char* family, double pixels, int weight = QFont::Bold, double spacing = 0) {
  QFont f(family);
  f.setPixelSize(int(pixels));
  f.setWeight(QFont::Weight(weight));
  f.setStyleStrategy(QFont::PreferAntialias);
  if (spacing) f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  return f;
}

// Text with a dark outline, centred on `centre`.
void OutlinedText(QPainter& p, const QPointF& centre, const QString& text, const QFont& font, const QColor& fill,
                  const QColor& edge, double edgeWidth = 2.0) {
  // The text is laid out at the origin, measured as a shape and then moved, so that the visible
  // glyphs are centred and not the font's line box.
  QPainterPath path;
  path.addText(0, 0, font, text);
  const QRectF r = path.boundingRect();
  path.translate(centre - r.center());
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The stroke goes first and the fill covers its inner half, so a width of 3 shows as a 1.5 pixel
  // edge. Width 0 must be skipped, because Qt draws a pen of width 0 as a one-pixel line.
  if (edgeWidth > 0) p.strokePath(path, QPen(edge, edgeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.fillPath(path, fill);
  p.restore();
}

// ---- the body -----------------------------------------------------------

// A deck of dark perforated metal.
void PaintBody(QPainter& p) {
  // A new QImage has undefined contents, so this fill must come before all other painting and
  // cover the whole picture. It also leaves the area outside the outline black.
  p.fillRect(QRect(0, 0, kSkinWidth, kSkinHeight), ink::Black);
  p.save();
  p.setClipPath(OutlinePath());
  QLinearGradient shade(0, 0, 0, 430);
  shade.setColorAt(0, QColor(22, 22, 44));
  shade.setColorAt(1, ink::Night);
  p.fillRect(QRect(0, 0, kSkinWidth, kSkinHeight), shade);
  // Perforation: small holes in a staggered grid.
  for (int y = 3; y < 434; y += 6)
    for (int x = ((y / 6) % 2) * 3; x < 640; x += 6) p.fillRect(QRect(x, y, 2, 2), ink::Black);
  p.restore();
}

// The overlap of the outline, moved in by 20 pixels, and the area left of the title column. The
// slanted right side keeps 14 pixels from TitleEdge: x = 365.5 at y = 116 and 522.5 at y = 430.
// The left limit of -10 lies outside, so the inset outline decides there.
QPainterPath DeckPath() {
  QPainterPath left;
  left.addPolygon(QPolygonF({QPointF(-10, 116), QPointF(TitleEdge(116) - 14, 116), QPointF(TitleEdge(430) - 14, 430),
                             QPointF(-10, 430)}));
  QPainterPath deck = Inset(OutlinePath(), 20).intersected(left);
  return deck.simplified();
}

// The deck: a recessed panel with a neon perspective grid.
void PaintDeck(QPainter& p) {
  const QPainterPath deck = DeckPath();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setClipPath(deck);
  QLinearGradient floor(0, 116, 0, 420);
  floor.setColorAt(0, ink::Black);
  floor.setColorAt(1, QColor(24, 6, 36));
  p.fillRect(deck.boundingRect(), floor);
  // Perspective grid towards a vanishing point above the deck.
  const QPointF vanish(205, 60);
  QPen grid(ink::Plum, 1.0);
  p.setPen(grid);
  // At y = 430 the rays stand 46 pixels apart and reach from x = -439 to 849, far past the
  // picture, so that the flat rays still fill the deck's upper corners. The clip trims the rest.
  for (int k = -14; k <= 14; ++k) p.drawLine(vanish, QPointF(205 + k * 46, 430));
  for (int i = 0; i < 12; ++i) {
    // The power spreads the lines as they come nearer: i = 0 gives 120, i = 1 about 125, i = 10
    // about 384 and i = 11 gives 430.
    const double y = 120 + 310 * std::pow(i / 11.0, 1.7);
    p.drawLine(QPointF(0, y), QPointF(400, y));
  }
  p.restore();
  // Rim of the deck: a dark bevel and a thin teal line.
  p.save();
  // The rim is stroked after the restore, because the deck's clip would cut off its outer half.
  // The teal line on the wider navy one leaves 1.75 pixels of navy on either side.
  p.setRenderHint(QPainter::Antialiasing);
  p.strokePath(deck, QPen(ink::Navy, 5));
  p.strokePath(deck, QPen(ink::Teal, 1.5));
  p.restore();
}

// The title column: calm black glass with faint scan lines and a cyan edge.
void PaintTitleBand(QPainter& p) {
  QPainterPath band;
  band.addPolygon(TitleBand());
  band.closeSubpath();
  p.save();
  p.setClipPath(OutlinePath());
  p.fillPath(band, ink::Black);
  // Narrows the outline's clip to the band. A plain setClipPath would replace it and let the scan
  // lines run outside the window, as they are drawn wider than the band.
  p.setClipPath(band, Qt::IntersectClip);
  for (int y = int(kBandTop) + 2; y < kBandBottom; y += 3) p.fillRect(QRect(300, y, 400, 1), QColor(8, 8, 18));
  p.restore();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Back to the outline alone: the edge lines are shifted 2 pixels left, so the band's clip would
  // cut most of them away.
  p.setClipPath(OutlinePath());
  const QLineF edge(QPointF(TitleEdge(kBandTop), kBandTop), QPointF(TitleEdge(kBandBottom), kBandBottom));
  p.setPen(QPen(ink::Teal, 5, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(edge.translated(-2, 0));
  p.setPen(QPen(ink::Cyan, 1.6, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(edge.translated(-2, 0));
  p.setPen(QPen(ink::Teal, 1.2));
  p.drawLine(QPointF(TitleEdge(kBandTop) - 3, kBandTop), QPointF(700, kBandTop));
  p.drawLine(QPointF(TitleEdge(kBandBottom) - 3, kBandBottom), QPointF(700, kBandBottom));
  // A small marker before each of the thirteen title slots.
  p.setPen(Qt::NoPen);
  p.setBrush(ink::Plum);
  for (int i = 0; i < 13; ++i) {
    // Marker i sits at half the height of a title line and its tip ends 4 pixels before the title:
    // for i = 3 the tip is at (376, 112.5) and the title starts at x = 380. The markers overlap
    // the edge line, so they are drawn after it.
    const double y = 45 + 20 * i + 7.5, x = 350 + 10 * i - 5;
    p.drawPolygon(QPolygonF({QPointF(x - 3, y - 3), QPointF(x + 1, y), QPointF(x - 3, y + 3)}));
  }
  p.restore();
}

// A speaker grille in the upper left corner.
void PaintGrille(QPainter& p) {
  QPainterPath zone;
  zone.addPolygon(QPolygonF({QPointF(0, 104), QPointF(105, 0), QPointF(210, 104)}));
  // The inset of 22 keeps the grille clear of the frame, which later covers the outermost 13
  // pixels inside the outline.
  zone = Inset(zone, 14).intersected(Inset(OutlinePath(), 22));
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setClipPath(zone);
  p.fillPath(zone, ink::Black);
  p.setPen(Qt::NoPen);
  // Every second row is shifted by half a step: y = 0 starts at x = 0, y = 7 at x = 4, y = 14 at 0
  // again.
  for (int y = 0; y < 110; y += 7)
    for (int x = ((y / 7) % 2) * 4; x < 220; x += 8) {
      p.setBrush(ink::Slate);
      p.drawEllipse(QPointF(x, y), 2.7, 2.7);
      p.setBrush(ink::Black);
      // The smaller black disc is moved down and right, which leaves a slate crescent of about 1.4
      // pixels at the upper left and almost nothing opposite.
      p.drawEllipse(QPointF(x + 0.5, y + 0.5), 2.0, 2.0);
    }
  p.restore();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.strokePath(zone, QPen(ink::Navy, 4));
  p.strokePath(zone, QPen(ink::Plum, 1.5));
  p.restore();
}

// Racing stripes in the lower right corner, along the edge.
void PaintStripes(QPainter& p) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setClipPath(Inset(OutlinePath(), 15));
  const QColor colors[3] = {ink::Magenta, ink::Plum, ink::Cyan};
  for (int i = 0; i < 3; ++i) {
    // Parallel to the edge from (640, 287) to (520, 411), below the count plate.
    const double off = 22 + i * 7;
    p.setPen(QPen(colors[i], 2.5, Qt::SolidLine, Qt::FlatCap));
    // A run of -34 by 35 follows the edge's -120 by 124. The first stripe goes from (588, 372) to
    // (554, 407), and each next one lies 7 pixels further left.
    p.drawLine(QPointF(640 - off - 30, 372), QPointF(640 - off - 30 - 34, 372 + 35));
  }
  p.restore();
}

// The neon tube along the outline, over a dark rim.
void PaintFrame(QPainter& p) {
  const QPainterPath outline = OutlinePath();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setClipPath(outline);
  // The clip hides the outer half of each stroke, so the pen is twice the width wanted inside. The
  // calls must go from wide to narrow, as each covers the inner part of the one before: teal stays
  // visible from 12 to 13 pixels, navy from 7 to 12, and so on to the pale core at the edge.
  auto stroke = [&](double insideWidth, const QColor& c) {
    p.strokePath(outline, QPen(c, 2 * insideWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  };
  stroke(13, ink::Teal);
  stroke(12, ink::Navy);
  stroke(7, ink::Slate);
  stroke(5.5, ink::Plum);
  stroke(3.5, ink::Magenta);
  stroke(1.2, QColor(255, 190, 240));
  p.restore();
}

// The plate behind the ROM count: lime text must stand out on it.
void PaintCountPlate(QPainter& p) {
  const QRectF r = QRectF(place::RomCount).adjusted(4, -2, -10, 2);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath plate;
  plate.addRoundedRect(r, 4, 4);
  p.fillPath(plate, ink::Black);
  p.strokePath(plate, QPen(ink::Forest, 1.5));
  p.restore();
}

void PaintWordmark(QPainter& p) {
  OutlinedText(p, QPointF(216, 396), "ZENTROX", Font("URW Gothic", 19, QFont::DemiBold, 3), ink::Cyan, ink::Black, 3);
  OutlinedText(p, QPointF(216, 413), "M A N A G E R", Font("DejaVu Sans", 8.5, QFont::Bold), ink::Magenta,
               ink::Black, 2);
}

// ---- the spots ----------------------------------------------------------

// A round arcade button with a chrome bezel and its caption.
void PaintRoundButton(QPainter& p, const QRect& place, const QColor& dark, const QColor& mid, const QColor& glow,
                      const QString& caption, double captionPx, bool lit) {
  const QPointF c = QRectF(place).center();
  // The radius comes from the width alone, so the place must be at least as high as it is wide.
  // Everything has to stay inside it, because PaintHighlighted copies just this rectangle.
  const double outer = place.width() / 2.0 - 0.5;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  if (lit) {
    // The halo is a full disc, but the bezel painted over it leaves only a 4 pixel ring. At rest
    // the ring shows the background.
    QRadialGradient halo(c, outer + 1);
    halo.setColorAt(0.80, ink::White);
    halo.setColorAt(0.88, glow);
    halo.setColorAt(1.0, QColor(glow.red() / 3, glow.green() / 3, glow.blue() / 3));
    p.setBrush(halo);
    p.drawEllipse(c, outer, outer);
  }
  const double bezel = outer - 4;
  QLinearGradient chrome(c.x(), c.y() - bezel, c.x(), c.y() + bezel);
  chrome.setColorAt(0, ink::Steel);
  chrome.setColorAt(0.5, ink::Slate);
  chrome.setColorAt(1, ink::Navy);
  p.setBrush(chrome);
  p.drawEllipse(c, bezel, bezel);
  p.setBrush(ink::Black);
  p.drawEllipse(c, bezel - 3, bezel - 3);
  const double cap = bezel - 5;
  // The light centre lies up and to the left. The far rim is about 1.53 * cap away from it, beyond
  // the gradient's radius of 1.35 * cap, so the lower right ends in the plain dark colour.
  QRadialGradient dome(c + QPointF(-cap * 0.35, -cap * 0.4), cap * 1.35);
  dome.setColorAt(0, lit ? ink::White : mid.lighter(130));
  dome.setColorAt(lit ? 0.35 : 0.25, lit ? glow : mid);
  dome.setColorAt(1, dark);
  p.setBrush(dome);
  p.drawEllipse(c, cap, cap);
  // Shine on the dome.
  p.setBrush(lit ? ink::White : ink::Steel);
  p.drawEllipse(QRectF(c.x() - cap * 0.5, c.y() - cap * 0.74, cap * 0.55, cap * 0.22));
  p.restore();
  OutlinedText(p, c + QPointF(0, 2), caption, Font("DejaVu Sans", captionPx, QFont::Black), lit ? ink::Yellow : ink::White,
               ink::Black, 2.6);
}

// A neon plate with an arrow and a word, for the two scroll spots.
void PaintArrowPlate(QPainter& p, const QRect& place, bool up, bool lit) {
  // The margins keep the rim's stroke inside the place, whose rectangle is what gets copied for
  // the lit state. The same geometry serves both states; `lit` changes colours only.
  const QRectF r = QRectF(place).adjusted(3, up ? 6 : 3, -3, up ? -3 : -4);
  QPainterPath plate;
  const double slant = 10;
  if (up) {  // narrower at the bottom, hanging from the top edge
    plate.addPolygon(QPolygonF({r.topLeft(), r.topRight(), QPointF(r.right() - slant, r.bottom()),
                                QPointF(r.left() + slant, r.bottom())}));
  } else {  // narrower at the top
    plate.addPolygon(QPolygonF({QPointF(r.left() + slant, r.top()), QPointF(r.right() - slant, r.top()),
                                r.bottomRight(), r.bottomLeft()}));
  }
  plate.closeSubpath();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fill(0, r.top(), 0, r.bottom());
  fill.setColorAt(0, lit ? ink::Cyan : ink::Slate);
  fill.setColorAt(1, lit ? ink::Teal : ink::Night);
  p.fillPath(plate, fill);
  p.strokePath(plate, QPen(lit ? ink::White : ink::Cyan, 1.6));
  // The arrow.
  const QPointF c(r.center().x() - 18, r.center().y());
  const double s = 9;
  QPolygonF arrow = up ? QPolygonF({QPointF(c.x(), c.y() - s), QPointF(c.x() + s * 1.2, c.y() + s * 0.7),
                                    QPointF(c.x() - s * 1.2, c.y() + s * 0.7)})
                       : QPolygonF({QPointF(c.x(), c.y() + s), QPointF(c.x() + s * 1.2, c.y() - s * 0.7),
                                    QPointF(c.x() - s * 1.2, c.y() - s * 0.7)});
  p.setPen(QPen(ink::Black, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(lit ? ink::Yellow : ink::Cyan);
  p.drawPolygon(arrow);
  p.restore();
  OutlinedText(p, QPointF(r.center().x() + 14, r.center().y() + 1), up ? "UP" : "DOWN",
               Font("DejaVu Sans", 12, QFont::Black), lit ? ink::Yellow : ink::White, ink::Black, 2.6);
}

void PaintExit(QPainter& p, bool lit) {
  const QRectF r = QRectF(place::Exit).adjusted(2.5, 6, -2.5, -4);
  QPainterPath plate;
  plate.addRoundedRect(r, 5, 5);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fill(0, r.top(), 0, r.bottom());
  fill.setColorAt(0, lit ? ink::Orange : ink::Red);
  fill.setColorAt(1, lit ? ink::Red : QColor(90, 0, 0));
  p.fillPath(plate, fill);
  p.strokePath(plate, QPen(lit ? ink::Yellow : QColor(255, 120, 120), 1.4));
  const QPointF c = r.center();
  const double s = 6.5;
  // Two passes over the same cross: black at 5.5, then the colour at 3.0, which leaves a dark edge
  // of 1.25 pixels.
  for (double w : {5.5, 3.0}) {
    p.setPen(QPen(w > 4 ? ink::Black : (lit ? ink::Yellow : ink::White), w, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-s, -s), c + QPointF(s, s));
    p.drawLine(c + QPointF(s, -s), c + QPointF(-s, s));
  }
  p.restore();
}

// The drag area's emblem: a ring with four arrows around the name.
void PaintEmblem(QPainter& p) {
  const QPointF c = QRectF(place::Drag).center();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  QRadialGradient disc(c, 44);
  disc.setColorAt(0, ink::Navy);
  disc.setColorAt(1, ink::Black);
  p.setBrush(disc);
  p.drawEllipse(c, 44, 44);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(ink::Teal, 4));
  p.drawEllipse(c, 40, 40);
  p.setPen(QPen(ink::Cyan, 1.5));
  p.drawEllipse(c, 40, 40);
  p.setPen(QPen(ink::Plum, 2));
  p.drawEllipse(c, 32, 32);
  p.setPen(Qt::NoPen);
  p.setBrush(ink::Magenta);
  for (int k = 0; k < 4; ++k) {
    // Each arrow starts from a fresh transform, otherwise the moves and turns would add up. The
    // tip at radius 46 stands out past the disc's 44.
    p.save();
    p.translate(c);
    p.rotate(90 * k);
    p.drawPolygon(QPolygonF({QPointF(0, -46), QPointF(7, -36), QPointF(-7, -36)}));
    p.restore();
  }
  p.restore();
  OutlinedText(p, c + QPointF(0, -6), "ZT", Font("URW Gothic", 30, QFont::DemiBold), ink::Magenta, ink::Black, 3);
  OutlinedText(p, c + QPointF(0, 17), "DRAG", Font("DejaVu Sans", 9, QFont::Bold, 1.5), ink::Steel, ink::Black, 2);
}

// The load meter: rising bars, dark at rest and lit when done.
void PaintMeter(QPainter& p, bool lit) {
  const QRectF r = QRectF(place::Meter).adjusted(1.5, 1.5, -1.5, -1.5);
  QPainterPath panel;
  panel.addRoundedRect(r, 8, 8);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(panel, ink::Black);
  p.strokePath(panel, QPen(lit ? ink::Lime : ink::Slate, 1.5));
  const int bars = 12;
  // The twelve bars share what is left after 7 pixels of margin on each side and eleven gaps: a
  // panel 167 wide gives (167 - 14 - 33) / 12 = 10 pixels a bar.
  const double gap = 3, left = r.left() + 7, width = (r.width() - 14 - gap * (bars - 1)) / bars;
  const double bottom = r.bottom() - 8;
  for (int i = 0; i < bars; ++i) {
    // Heights are fixed and run from 22 to 101.2 pixels, so with the 8 pixels below them the panel
    // must be at least 110 high to hold the last bar.
    const double h = 22 + i * 7.2;
    const QRectF bar(left + i * (width + gap), bottom - h, width, h);
    const QColor hot = i < 6 ? ink::Lime : i < 9 ? ink::Yellow : i < 11 ? ink::Orange : ink::Red;
    QLinearGradient fill(0, bar.top(), 0, bar.bottom());
    fill.setColorAt(0, lit ? hot.lighter(115) : ink::Navy);
    fill.setColorAt(1, lit ? hot.darker(160) : ink::Night);
    p.fillRect(bar, fill);
    p.setPen(QPen(lit ? hot : ink::Slate, 1));
    p.drawRect(bar);
  }
  p.restore();
  OutlinedText(p, QPointF(r.left() + 34, r.top() + 14), "LOAD", Font("DejaVu Sans", 11, QFont::Black, 1.5),
               lit ? ink::Lime : ink::Slate, ink::Black, 0);
}

// The whole window with every spot either at rest or lit.
QImage Paint(bool lit) {
  // The order is the stacking order. The frame covers the rims of the body parts, and the spots
  // come last so that they lie over the frame. Only the painters given `lit` differ between the
  // two pictures; the rest must come out the same.
  QImage img(kSkinWidth, kSkinHeight, QImage::Format_RGB32);
  QPainter p(&img);
  PaintBody(p);
  PaintGrille(p);
  PaintDeck(p);
  PaintTitleBand(p);
  PaintStripes(p);
  PaintCountPlate(p);
  PaintWordmark(p);
  PaintFrame(p);
  PaintEmblem(p);
  PaintMeter(p, lit);
  PaintRoundButton(p, place::Options, ink::Plum, ink::Magenta, ink::Magenta, "OPTIONS", 10, lit);
  PaintRoundButton(p, place::Setup, ink::Teal, QColor(0, 150, 200), ink::Cyan, "SETUP", 11, lit);
  PaintArrowPlate(p, place::Up, true, lit);
  PaintArrowPlate(p, place::Down, false, lit);
  PaintExit(p, lit);
  return img;
}

// The About picture: the name on plain light grey.
void PaintAbout(QPainter& p) {
  p.fillRect(place::About, ink::Silver);
  // The navy copy, 2 pixels right and down, is the shadow and must be drawn before the magenta
  // name.
  OutlinedText(p, QPointF(82, 40), "ZENTROX", Font("URW Gothic", 30, QFont::DemiBold, 2), ink::Navy, ink::Navy, 2);
  OutlinedText(p, QPointF(80, 38), "ZENTROX", Font("URW Gothic", 30, QFont::DemiBold, 2), ink::Magenta, ink::Plum, 2);
  OutlinedText(p, QPointF(80, 64), "M A N A G E R", Font("DejaVu Sans", 12, QFont::Bold), ink::Navy, ink::Silver, 0);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(ink::Teal, 2));
  p.drawLine(QPointF(20, 78), QPointF(140, 78));
  p.setPen(QPen(ink::Magenta, 2));
  p.drawLine(QPointF(40, 83), QPointF(120, 83));
  p.restore();
}

// The dark tile of the side windows: a diamond-plate grid whose lines
// repeat exactly every 127 pixels, so that the tiles meet without a seam.
void PaintTile(QImage& img) {
  const int x0 = place::Tile.left();
  constexpr int kLines = 9;  // grid lines per tile in each direction
  auto onLine = [](int t) {
    // Adding 127 before the second modulo is needed because x - y can be negative: -5 % 127 is -5
    // in C++, and this turns it into 122. `v` is the position just before `u`.
    const int u = ((t % 127) + 127) % 127, v = (u + 126) % 127;
    // A line falls where the ninth of the tile changes: at 0, 15, 29, 43, 57, 71, 85, 99 and 113.
    // The gaps of 14 or 15 take up the remainder of 127 / 9.
    return (u * kLines) / 127 != (v * kLines) / 127 || u == 0;
  };
  for (int y = 0; y < 127; ++y)
    for (int x = 0; x < 127; ++x) {
      const bool a = onLine(x + y), b = onLine(x - y);
      // Between 0 and 1, with one full wave across the tile and two down it, so the glow also
      // meets at the seams.
      const double glow = 0.5 + 0.5 * std::sin(2 * M_PI * (x + 2 * y) / 127.0);
      QColor c = ink::Night;
      if (a || b) c = glow > 0.93 ? ink::Plum : ink::Navy;
      if (a && b) c = glow > 0.8 ? ink::Magenta : ink::Slate;
      // All five colours used here are palette colours, so the final ReduceTo16 keeps the tile as
      // drawn. Rows count from 0, so the tile always lies at the top of the sheet.
      img.setPixel(x0 + x, y, c.rgb());
    }
}

}  // namespace

QImage PaintNormal() { return ReduceTo16(Paint(false)); }

QImage PreviewWindow(const QImage& normal) {
  QImage view(kSkinWidth, 430, QImage::Format_RGB32);
  view.fill(QColor(96, 110, 124));  // a desktop behind the window
  QPainter p(&view);
  // Outside the outline the desktop colour stays, which shows the window's real shape. The view is
  // 430 high, so lower rows of the picture are cut off.
  p.setClipPath(OutlinePath());
  p.drawImage(0, 0, normal);
  const char* titles[13] = {"Art of Fighting", "Blue's Journey", "Fatal Fury 2", "Garou", "King of Fighters 98",
                            "Last Resort", "Magician Lord", "Metal Slug", "Neo Turf Masters", "Pulstar",
                            "Samurai Shodown", "Top Hunter", "World Heroes"};
  QFont f("DejaVu Sans");
  f.setPixelSize(11);
  f.setBold(true);
  p.setFont(f);
  for (int i = 0; i < 13; ++i) {
    p.setPen(i == 3 ? QColor(255, 255, 0) : QColor(255, 0, 0));
    // drawText takes the baseline, hence the 11 pixels below the slot's top: title 3 is drawn at
    // (380, 116).
    p.drawText(QPointF(350 + 10 * i, 45 + 20 * i + 11), titles[i]);
  }
  QFont count("DejaVu Sans");
  count.setPixelSize(13);
  count.setBold(true);
  p.setFont(count);
  p.setPen(QColor(0, 255, 0));
  p.drawText(place::RomCount, Qt::AlignCenter, "143 Roms");
  return view;
}

QImage PaintHighlighted() {
  // Dithered before copying: the threshold depends on the pixel's position, and each spot is
  // copied to the same position, so its unlit surroundings match PaintNormal exactly.
  const QImage lit = ReduceTo16(Paint(true));
  QImage sheet(kSkinWidth, kSkinHeight, QImage::Format_RGB32);
  sheet.fill(ink::White);
  {
    // The block ends the painter before PaintTile writes pixels straight into the image.
    QPainter p(&sheet);
    for (const QRect& r : {place::Options, place::Setup, place::Up, place::Down, place::Exit, place::Meter})
      p.drawImage(r.topLeft(), lit, r);
    PaintAbout(p);
  }
  PaintTile(sheet);
  // The second pass leaves the copied spots and the tile alone, as they hold palette colours
  // already; it is needed for the smoothed edges in the About picture.
  return ReduceTo16(sheet);
}

}  // namespace skinart
