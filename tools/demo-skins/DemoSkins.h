#pragma once
// Two demo skins drawn to the main window's layout: a normal and a
// highlighted 640 x 434 picture and a description file each.
#include <QColor>
#include <QImage>
#include <string>
#include <vector>

namespace zt::demoskins {

enum class Pattern { Grid, Dunes };

/// The colour scheme and files of one demo skin.
struct Scheme {
  std::string name;         // the skin folder's name
  bool jpeg = false;        // pictures as main.jpg/main_on.jpg, else .bmp
  Pattern pattern = Pattern::Grid;
  QColor skyTop, skyBottom; // background gradient
  QColor frame, frameLight; // the window's edge
  QColor panel;             // the title band and the plates
  QColor accent;            // button faces at rest
  QColor glow;              // button faces under the pointer
  QColor ink;               // symbols and lettering
  QColor screen;            // the thumbnail screen
  std::string description;  // the text of ztman.txt
};

/// The two schemes of the demo.
std::vector<Scheme> DemoSchemes();

/// The normal picture of a scheme.
QImage NormalPicture(const Scheme& s);
/// The highlighted picture: lit spots, the done meter, the About picture
/// at the top left and the background tile at the top right.
QImage HighlightPicture(const Scheme& s);

/// Writes the skin folder `dir`/`s.name` with its pictures and description;
/// false and `why` set on failure.
bool WriteSkin(const std::string& dir, const Scheme& s, std::string& why);

} // namespace zt::demoskins
