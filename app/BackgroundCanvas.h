#pragma once
// The main window's picture: the background laid from the skin's normal
// picture, the hot spots lit from its highlighted one, the thumbnail cut to
// its torn edge by the mask, and the launch's meter. Drawing over the
// program's own pictures copies only the pages it touches; what is put back
// is given back to them. It works on any host widget, so it is tested
// without the program's windows.
#include <QObject>
#include <QRect>
#include <memory>
#include <string>

class QWidget;
struct MeterImages;
struct SkinLook;
namespace fw {
class TImage;
}
namespace zt::platform {
class ProgramPages;
}

class BackgroundCanvas final : public QObject {
  Q_OBJECT
 public:
  /// Makes the pictures and hot spots in `host`, in the order of the form;
  /// the exit spot follows with CreateExitSpot, above the controls between.
  explicit BackgroundCanvas(QWidget* host);

  /// Makes the exit spot, the last of the form's pictures.
  void CreateExitSpot();

  // The pictures, in the order of the form (later ones lie above).
  fw::TImage* back;         // what the window shows
  fw::TImage* Img_Perc;     // the meter's rectangle
  fw::TImage* ImgSnap;      // the thumbnail area; holds the thumbnail read last
  fw::TImage* ImgH;         // the skin's highlighted picture
  fw::TImage* Imgh2;        // the skin's normal picture
  fw::TImage* ImgSnapMask;  // the thumbnail's torn edge
  fw::TImage* Img_UP;
  fw::TImage* Img_Down;
  fw::TImage* Img_Setup;
  fw::TImage* Img_ZTO;
  fw::TImage* Img_Exit = nullptr;

  /// Loads the built-in thumbnail mask; throws when it cannot be read.
  void LoadMask();
  /// Takes a skin's two pictures and lays the background from the normal one.
  void ApplyPictures(const SkinLook& look);

  /// Puts every hot spot and the thumbnail area back from the normal picture.
  void PutBackSpots();
  /// Lights `spot` from the highlighted picture.
  void LightSpot(const fw::TImage& spot);

  /// What ShowThumbnail did.
  enum class Thumb {
    None,          // the game has no thumbnail: nothing drawn
    Shown,         // drawn
    NamesPending,  // the folder's names are still being read: nothing drawn yet
  };
  /// Reads the thumbnail files of `title` from `thumbDir` into ImgSnap and
  /// draws it through the mask, cut to the mask's area; what the picture
  /// leaves of the area shows the skin. It never reads the folder itself:
  /// while its names are being read, the thumbnail folder index's NamesIn
  /// tells when to ask again. Throws when a file cannot be read.
  Thumb ShowThumbnail(const std::string& thumbDir, const std::string& title);
  /// Puts the thumbnail area back from the normal picture.
  void ClearThumbnail();

  /// The progress meter: drawn on the background from the two skin pictures.
  MeterImages Meter();
  /// Empties the meter's own picture.
  void ClearMeter();

  /// Frees the copies of the background's pages that show the built-in
  /// normal picture again, once what was drawn over them has been put back,
  /// and unmaps what drawing read of the built-in pictures.
  void ReturnPicturePages();
  /// Whether the background already shows `area` of `source`'s picture,
  /// having it from the program's own pages none of which was drawn over.
  bool BackShowsUnchanged(const fw::TImage& source, const QRect& area) const;

 private:
  QWidget* host_;
  std::weak_ptr<zt::platform::ProgramPages> backPages_;  // the background's, when it is the program's pages
};
