/*
 * Cuts the four-character ending and blanks underscores: "my_game.zip" gives "my game", "a.gb" an
 * empty title.
 */
#include "support/GameTitle.h"

#include "support/Kvbdelv1.h"

std::string GameTitle(const std::string& fileName) {
  const std::string base = fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
  return ReplaceText("_", " ", base, true);
}
