#include "run/lint.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_set>

#include "expr/system_variables.h"
#include "loader/generated_texts.h"
#include "text/tokenizer.h"

namespace korven {

namespace {

bool isComparison(const Tokenizer& scan) {
    constexpr std::array<std::string_view, 8> comparisons{"=", ">", "<", ">=", "<=", "^=", "^>", "^<"};
    if (scan.tokenKind != TokenKind::Operator) return false;
    for (std::string_view op : comparisons) {
        if (scan.tokenText == op) return true;
    }
    return false;
}

bool isControlVariable(std::string_view word) {
    return equalsIgnoreCase(word, "LASTCC") || equalsIgnoreCase(word, "MAXCC") ||
           findSystemVariable(word).has_value();
}

// The condition text of a record that tests one, else empty.
std::string_view conditionOf(const Statement& record) {
    switch (record.type) {
    case StatementType::If:
    case StatementType::WhileTest:
    case StatementType::UntilTest: {
        std::string_view text = record.text;
        Tokenizer scan(text);
        scan.nextToken();   // the keyword
        return scan.rest();
    }
    case StatementType::WhenTest:
        if (record.mode<WhenMode>() == WhenMode::Condition) return whenTestTexts(record).test;
        return {};
    default: return {};
    }
}

// The first word of a bare control-variable name standing beside a
// comparison, or empty.
std::string_view bareControlVariable(std::string_view condition) {
    Tokenizer scan(condition);
    bool afterComparison = false;
    std::string_view pending;   // a control-variable word not yet followed by anything
    for (scan.nextToken(); scan.tokenKind != TokenKind::EndOfText; scan.nextToken()) {
        bool comparison = isComparison(scan);
        if (!pending.empty() && comparison) return pending;
        pending = {};
        if (scan.tokenKind == TokenKind::Word && isControlVariable(scan.tokenText)) {
            if (afterComparison) return scan.tokenText;
            pending = scan.tokenText;
        }
        afterComparison = comparison;
        if (scan.atStop()) break;
    }
    return {};
}

// The label an operand names when it is written out: its first token, if
// that is a word.
std::string_view namedLabel(std::string_view text) {
    Tokenizer scan(text);
    scan.nextToken();   // the keyword
    scan.nextToken();
    return scan.tokenKind == TokenKind::Word ? scan.tokenText : std::string_view();
}

// For every record, the DO record of the innermost DO group whose body
// holds it (noStatement at the top), and for every DO record the END that
// closes it. SELECT blocks are closed by END too, so they are followed to
// pair each END with its block.
struct Groups {
    std::vector<StatementIndex> innermost;
    std::vector<StatementIndex> end;
};

Groups enclosingGroups(const Script& script) {
    Groups groups{std::vector<StatementIndex>(script.statementList.size(), noStatement),
                  std::vector<StatementIndex>(script.statementList.size(), noStatement)};
    std::vector<StatementIndex> open;   // Do and Select records
    auto innermostDo = [&script](const std::vector<StatementIndex>& blocks) {
        for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
            if (script.statementList[*it].type == StatementType::Do) return *it;
        }
        return noStatement;
    };
    StatementIndex current = noStatement;
    for (StatementIndex i = 0; i < script.statementList.size(); ++i) {
        const Statement& record = script.statementList[i];
        groups.innermost[i] = current;
        if (record.type == StatementType::Do || record.type == StatementType::Select) {
            open.push_back(i);
            if (record.type == StatementType::Do) current = i;
        } else if (record.type == StatementType::End && !open.empty()) {
            groups.end[open.back()] = i;
            open.pop_back();
            current = innermostDo(open);
        }
    }
    return groups;
}

}  // namespace

std::vector<LintWarning> lintScript(const Script& script) {
    std::vector<LintWarning> warnings;
    const std::vector<Statement>& records = script.statementList;
    std::unordered_set<std::string_view> gotoTargets;
    NameIndex<int> calledAt;   // label -> number of the first SYSCALL naming it
    for (const Statement& record : records) {
        if (record.type == StatementType::Goto) {
            std::string_view label = namedLabel(record.text);
            if (const Label* found = script.findLabel(label)) gotoTargets.insert(found->name);
        } else if (record.type == StatementType::Syscall) {
            calledAt.insert(namedLabel(record.text), record.number);
        }
    }

    Groups groups = enclosingGroups(script);
    for (StatementIndex i = 0; i < records.size(); ++i) {
        const Statement& record = records[i];
        if (std::string_view name = bareControlVariable(conditionOf(record)); !name.empty()) {
            // An UNTIL test stands after the END; the DO that wrote it heads the loop.
            int number = record.type == StatementType::UntilTest ? records[record.target].number : record.number;
            warnings.push_back({number, "the condition compares the word " + std::string(name) +
                                                   "; &" + std::string(name) + " is its value"});
        }
        if (record.type != StatementType::Goto) continue;
        const Label* label = script.findLabel(namedLabel(record.text));
        if (!label) continue;
        // Groups nest: a GOTO inside the innermost group of its target is
        // inside every group around that one too.
        StatementIndex group = groups.innermost[label->statement];
        bool inside = group == noStatement || (i > group && i < groups.end[group]);
        if (!inside) {
            warnings.push_back({record.number, "GOTO " + label->name + " enters a DO group from outside it"});
        }
    }

    for (const Label& label : script.labelList) {
        const int* call = calledAt.find(label.name);
        if (!call || gotoTargets.count(label.name) != 0) continue;
        if (records[label.statement].type == StatementType::Proc) continue;
        warnings.push_back({*call, "SYSCALL " + label.name + " calls a label that is no PROC"});
    }
    std::stable_sort(warnings.begin(), warnings.end(),
                     [](const LintWarning& a, const LintWarning& b) { return a.number < b.number; });
    return warnings;
}

}  // namespace korven
