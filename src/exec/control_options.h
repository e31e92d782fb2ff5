#pragma once

namespace korven {

// The eight switches of CONTROL, the KORVEN letters and the option system
// variables. All clear is the default: NOSYMLIST, NOCONLIST, NOLIST, CAPS,
// MSG, FLUSH, not MAIN, PROMPT.
struct ControlOptions {
    bool symlist = false;
    bool conlist = false;
    bool list = false;
    bool asis = false;
    bool nomsg = false;
    bool noflush = false;
    bool main = false;
    bool noprompt = false;
};

}  // namespace korven
