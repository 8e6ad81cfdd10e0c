#include "launch/BatchFile.h"

std::string SafeBatchText(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    // Pipes, redirections, variables, command separators, escapes, and line
    // breaks or other control characters would let a file name add a command.
    if (u < 0x20 || u == 0x7F || c == '|' || c == '<' || c == '>' || c == '%' || c == '&' || c == '^') c = '_';
  }
  return out;
}

std::string BatchFileText(const std::string& workDir, const std::string& title, const std::string& switches) {
  const std::string crlf = "\r\n";
  std::string out;
  out += "@echo off" + crlf;
  out += "echo." + crlf;
  out += "echo  " + SafeBatchText(title) + crlf;
  out += "echo." + crlf;
  out += workDir + "/ZeNTrOx.eXe " + workDir + "/Jashugan " + switches + crlf;
  out += crlf;
  return out;
}
