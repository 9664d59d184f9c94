// ALSA writes its own diagnostics to stderr while SDL probes for a sound card. Without a card
// that is a screen of noise before the game's one line saying it plays silent, so its
// messages are dropped: the outcome is reported by the audio device that asked.
#include <alsa/asoundlib.h>

#include "platform/Platform.h"

namespace platform {

namespace {

void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietSoundSystemMessages() { snd_lib_error_set_handler(&DropAlsaMessage); }

}  // namespace platform
