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

// The flags in the order of the eight settings slots of a CONTROL record.
inline constexpr bool ControlOptions::*controlSlotFlags[] = {
    &ControlOptions::symlist, &ControlOptions::conlist, &ControlOptions::list,
    &ControlOptions::asis,    &ControlOptions::nomsg,   &ControlOptions::noflush,
    &ControlOptions::main,    &ControlOptions::noprompt,
};

}  // namespace korven
