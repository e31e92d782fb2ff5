/*
 * Reads and writes the optional block of pieces that hangs off a record. Setters create the block
 * on first use through piecesOf, while getters accept a record without one and answer with empty
 * texts or unchanged settings, so asking never allocates. FROM and the WHEN condition stay in the
 * record's own text; the rest goes into the block.
 */
#include "loader/generated_texts.h"

#include <memory>

#include "text/case_fold.h"

namespace korven {

namespace {

RecordPieces& piecesOf(Statement& record) {
    if (!record.extra.pieces) record.extra.pieces = std::make_unique<RecordPieces>();
    return *record.extra.pieces;
}

}  // namespace

void setLoopValueTexts(Statement& setup, RecordText from, std::string_view to, std::string_view by, bool hasBy) {
    setup.text = from;
    RecordPieces& pieces = piecesOf(setup);
    pieces.to = to;
    pieces.hasBy = hasBy;
    // Readers have to go by hasBy: without a BY clause, pieces.by is left as it was.
    if (hasBy) pieces.by = by;
}

LoopValueTexts loopValueTexts(const Statement& setup) {
    LoopValueTexts texts;
    texts.from = setup.text;
    if (const RecordPieces* pieces = setup.extra.pieces.get()) {
        texts.to = pieces->to;
        texts.hasBy = pieces->hasBy;
        texts.by = pieces->by;
    }
    return texts;
}

void setWhenTestTexts(Statement& test, RecordText condition, std::string_view subject) {
    test.text = condition;
    piecesOf(test).subject = subject;
}

WhenTestTexts whenTestTexts(const Statement& record) {
    WhenTestTexts texts;
    texts.test = record.text;
    if (const RecordPieces* pieces = record.extra.pieces.get()) texts.subject = pieces->subject;
    return texts;
}

const ControlSettings& controlSettings(const Statement& control) {
    // Static because a reference to it is returned; a plain local would be gone by then.
    static constexpr ControlSettings unchanged{
        ControlSetting::Unchanged, ControlSetting::Unchanged, ControlSetting::Unchanged, ControlSetting::Unchanged,
        ControlSetting::Unchanged, ControlSetting::Unchanged, ControlSetting::Unchanged, ControlSetting::Unchanged};
    const RecordPieces* pieces = control.extra.pieces.get();
    return pieces ? pieces->settings : unchanged;
}

void setControlSetting(Statement& control, std::size_t slot, ControlSetting setting) {
    piecesOf(control).settings[slot] = setting;
}

void capitalizePieces(Statement& record) {
    RecordPieces* pieces = record.extra.pieces.get();
    // The record's own text, FROM or condition included, is not capitalized here.
    if (!pieces) return;
    upperCaseInPlace(pieces->to);
    upperCaseInPlace(pieces->by);
    upperCaseInPlace(pieces->subject);
}

}  // namespace korven
