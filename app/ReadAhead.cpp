#include "app/ReadAhead.h"

#include <fontconfig/fontconfig.h>
#include "library/GameLibrary.h"
#include "listing/FolderListing.h"
#include "support/SettingsKeys.h"

std::future<void> StartFontReadAhead() {
  // Parsing fontconfig's configuration files takes milliseconds; done here,
  // Qt's first font finds the configuration in place (fontconfig sets its
  // current configuration atomically, whichever thread comes first).
  return std::async(std::launch::async, [] { FcInit(); });
}

void StartFolderReadAhead() {
  // A large ROM folder is read while Qt starts and the windows are being made.
  if (const std::string romDir = ReadSetting(keys::RomDir); !romDir.empty()) {
    zt::listing::StartReadAhead(romDir, "*.zip");
    // Its metadata files looked for, and its gamelist.xml read, with it.
    zt::library::StartMetadataReadAhead(romDir, ReadSetting(keys::DatFile));
  }
}

WhenListed::WhenListed(QObject* context, std::function<void()> then)
    : waiter_([context, then = std::move(then)] {
        zt::listing::WaitForReadAhead();
        // The context outlives this thread (its owner joins it first), and
        // an event still queued when it goes is dropped with it.
        QMetaObject::invokeMethod(context, then, Qt::QueuedConnection);
      }) {}

WhenListed::~WhenListed() {
  if (waiter_.joinable()) waiter_.join();
}
