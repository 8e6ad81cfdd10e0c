// Writes the stand-in extender payload: a small DOS program (MZ header) that
// prints what it is and exits, padded with numbered text lines to exactly
// 265,396 bytes. The output depends on nothing but this source.
//   zt-gen-dos4gw <output file>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

constexpr uint32_t kSize = 265396;
constexpr uint32_t kHeaderBytes = 64;  // four paragraphs

void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}

std::string Payload() {
  std::string out;
  // The MZ header (28 bytes of fields), then readable text up to its end.
  const uint32_t imageBytes = kSize - kHeaderBytes;
  out += "MZ";
  Put16(out, kSize % 512);              // bytes in the last page
  Put16(out, (kSize + 511) / 512);      // pages
  Put16(out, 0);                        // relocations
  Put16(out, kHeaderBytes / 16);        // header paragraphs
  Put16(out, 0x20);                     // extra paragraphs needed (the stack)
  Put16(out, 0xFFFF);                   // extra paragraphs wanted
  Put16(out, (imageBytes + 15) / 16);   // SS: just past the image
  Put16(out, 0x0100);                   // SP
  Put16(out, 0);                        // checksum
  Put16(out, 0);                        // IP
  Put16(out, 0);                        // CS
  Put16(out, 0x1C);                     // relocation table offset
  Put16(out, 0);                        // overlay
  std::string banner = "Zentrox Manager stand-in payload";
  banner.resize(kHeaderBytes - out.size() - 2, ' ');
  out += banner + "\r\n";

  // The program: jump over the message, print it (DOS function 9), exit 1.
  const std::string message =
      "This is the stand-in extender payload of Zentrox Manager. It holds no third-party code.\r\n$";
  out += static_cast<char>(0xEB);
  out += static_cast<char>(message.size());
  out += message;
  const uint32_t messageOffset = 2;
  out += "\x0E\x1F";                              // push cs / pop ds
  out += static_cast<char>(0xBA);                 // mov dx, message
  Put16(out, messageOffset);
  out += "\xB4\x09";                              // mov ah, 9
  out += "\xCD\x21";                              // int 21h
  out += "\xB8\x01\x4C";                          // mov ax, 4C01h
  out += "\xCD\x21";                              // int 21h
  out += "\r\n";

  // Numbered filler lines up to the exact size.
  for (uint32_t block = 1; out.size() < kSize; ++block) {
    char line[96];
    std::snprintf(line, sizeof line, "Zentrox Manager stand-in extender payload, filler line %06u\r\n",
                  static_cast<unsigned>(block));
    out += line;
  }
  out.resize(kSize);
  return out;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: zt-gen-dos4gw <output file>\n";
    return 2;
  }
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  const std::string data = Payload();
  file.write(data.data(), static_cast<std::streamsize>(data.size()));
  file.close();
  if (!file) {
    std::cerr << "zt-gen-dos4gw: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
