/*
 * Loads small scripts through the real loader and checks that their statement records view
 * separate bytes, then that the texts read the same after the script is moved. A second test
 * drives the text store directly, mixing lengths, moving the store and reusing the emptied one.
 * Both compare the views with owning string copies taken before the move, so a view left pointing
 * at old storage shows up as a difference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "interpreter.h"
#include "loader/loader.h"
#include "loader/script_texts.h"
#include "platform/fake_platform.h"

namespace korven {
namespace {

// The copies own their bytes, so a snapshot taken before a move does not depend on the script's
// storage.
std::vector<std::string> textsOf(const Script& script) {
    std::vector<std::string> texts;
    for (const Statement& record : script.statementList) texts.emplace_back(record.text.view());
    return texts;
}

// A record is upper-cased in place under CAPS: no two records may view the
// same bytes, or converting one would convert the other unseen.
void expectNoSharedBytes(const Script& script, const std::string& what) {
    std::vector<std::pair<const char*, const char*>> ranges;
    for (const Statement& record : script.statementList) {
        // An empty text covers no bytes, so it cannot share any.
        if (!record.text.empty()) ranges.emplace_back(record.text.begin(), record.text.end());
    }
    // Once sorted by start, comparing neighbours is enough: if each range ends before the next
    // begins, no two overlap.
    std::sort(ranges.begin(), ranges.end());
    for (std::size_t i = 1; i < ranges.size(); ++i) {
        // Equal pointers pass, since an end is exclusive and texts may touch. The indexes count
        // sorted, non-empty ranges, not statements.
        EXPECT_LE(ranges[i - 1].second, ranges[i].first) << what << ": records " << i - 1 << " and " << i;
    }
}

// Puts the field at column 73: "WRITE A" has 7 characters and gets 65 blanks. The text must not
// exceed 72 characters, because the subtraction is unsigned.
std::string fixedLine(const std::string& text, const std::string& field) {
    return text + std::string(72 - text.size(), ' ') + field + "\n";
}

TEST(RecordTexts, NoTwoRecordsShareBytesAndAllSurviveAMove) {
    struct Row {
        const char* what;
        std::string script;
    };
    const std::vector<Row> rows = {
        {"IF, its clause and ELSE", "if &a = 1 then write yes\nelse write no\n"},
        {"nested THEN clauses", "if 1 then if 2 then if 3 then write deep\n"},
        {"ERROR and ATTN actions", "error write caught\nattn if 1 then write ouch\nerror off\n"},
        {"SELECT alternatives", "select &x\nwhen (1) write one\nwhen (2 | 3) do\nwrite more\nend\n"
                                "otherwise write other\nend\n"},
        {"iterative DO with WHILE and UNTIL", "do i = 1 to 9 by 2 while &i < 5 until &i = 3\nwrite &i\nend\n"},
        {"labels and declarations", "a: b: global x\nc: write &x\nd: proc 1 p\nwrite &p\nend\n"},
        {"continuations and comments", "write a /* note */ +\n   b -\n c /* open\nwrite d +\n\n  e\n"},
        {"carriage returns", "write a\r\nwrite b +\r\n c\r\n"},
        {"long line", "write " + std::string(70000, 'x') + " then\nif 1 then write " + std::string(5000, 'y') + "\n"},
        {"fixed-format lines", fixedLine("WRITE A", "00000100") + fixedLine("WRITE B  +", "LB1200") +
                                   fixedLine("  C", "00000300") + fixedLine("ERROR WRITE D", "00000400")},
        {"preamble", "\xEF\xBB\xBF#!/usr/bin/env korven\nwrite after\n"},
    };
    for (const Row& row : rows) {
        FakePlatform platform;
        Interpreter in(platform);
        ASSERT_TRUE(loadScriptText(in, row.script)) << row.what << "\n" << platform.output;
        expectNoSharedBytes(in.script, row.what);
        // A caller's script is moved aside while a nested script runs.
        std::vector<std::string> before = textsOf(in.script);
        Script moved = std::move(in.script);
        // Replacing the source drops whatever it still held, so the moved script has to keep its
        // texts alive alone.
        in.script = Script{};
        EXPECT_EQ(textsOf(moved), before) << row.what;
    }
}

TEST(RecordTexts, KeptTextsStayWholeAcrossBlocksAndMoves) {
    ScriptTexts texts;
    std::vector<std::pair<RecordText, std::string>> kept;
    // Short and long texts in turn fill blocks, overflow them and get
    // blocks of their own.
    for (std::size_t length : {0u, 1u, 7u, 1000u, 3000u, 1u, 4096u, 4095u, 9000u, 2u, 1500u, 800u, 64u}) {
        // The letter changes with every text, so one text written over another is noticed.
        std::string text(length, static_cast<char>('a' + kept.size() % 26));
        kept.emplace_back(texts.keep(text), text);
    }
    ScriptTexts moved = std::move(texts);
    // The emptied store keeps texts of its own without writing into the
    // blocks that moved away.
    ScriptTexts& emptied = texts;
    // '#' and '%' occur in none of the kept texts, so a stray write into a moved block would be
    // seen by the last loop.
    RecordText freshLong = emptied.keep(std::string(2000, '#'));
    RecordText freshShort = emptied.keep(std::string(100, '%'));
    EXPECT_EQ(freshLong, std::string(2000, '#'));
    EXPECT_EQ(freshShort, std::string(100, '%'));
    for (const auto& [text, expected] : kept) EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace korven
