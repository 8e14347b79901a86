/*
 * Starts the sound and returns at once, with wx logging silenced meanwhile.
 */
#include "ui/wx/SoundPlayer.h"

#include <wx/log.h>
#include <wx/sound.h>

void playSoundFileAsync(const std::string& path) {
    wxLogNull quiet;
    wxSound::Play(wxString::FromUTF8(path), wxSOUND_ASYNC);
}
