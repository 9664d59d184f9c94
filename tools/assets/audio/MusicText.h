// Compiles a module source (the text format described in tools/assets/music/README.md) into an XM module.
#pragma once
#include <string>

#include "audio/XmWriter.h"

namespace assets::audio {

// sourceName is used in error messages ("menu.txt:12: ...").
bool CompileMusicText(const std::string& text, const std::string& sourceName, TXmModule& out, std::string& error);

}  // namespace assets::audio
