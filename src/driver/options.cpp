/*
 * Turns the argument list into one Invocation and holds the help text. readInvocation walks the
 * leading options with a single index, which afterwards marks the first script name. What follows
 * that name is joined into the parameter string or, for --check, kept as a list of names. Help,
 * version and -c return from inside the walk, while checks and script runs are settled after it.
 */
#include "driver/options.h"

namespace korven {

const std::string_view usageText =
    "Usage: korven [SCRIPT [PARAMETER...]]\n"
    "       korven -c TEXT [PARAMETER...]\n"
    "       korven - [PARAMETER...]\n"
    "       korven --check [--strict] SCRIPT...\n"
    "Runs the CLIST script SCRIPT (\".krv\" is added to a name without one)\n"
    "with its parameters; without arguments, reads lines at the \"-->\" prompt.\n"
    "\n"
    "  -h, --help   show this text\n"
    "  --version    show the version\n"
    "  --check      load each script and report its load errors and warnings,\n"
    "               running nothing; status 12 when one does not load\n"
    "  --strict     with --check: warnings fail the check too (status 4)\n"
    "  -c TEXT      run TEXT as the script\n"
    "  -            read the script from standard input\n"
    "  --           end of the options (a script name may begin with \"-\")\n"
    "\n"
    "KORVEN holds option letters for every run: A ASIS, C CONLIST, F NOFLUSH,\n"
    "K keep the case of parameters, L LIST, M NOMSG, P NOPROMPT, S SYMLIST.\n"
    "See korven(1) and doc/language.md.\n";

namespace {

// Gives an empty text when from is at the end of args. The bounds between arguments are lost: "A"
// and "B C" come out as "A B C".
std::string joined(const std::vector<std::string>& args, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < args.size(); ++i) {
        if (i > from) text += ' ';
        text += args[i];
    }
    return text;
}

Invocation usage(std::string error) {
    Invocation invocation;
    invocation.action = Invocation::Action::Usage;
    invocation.usageError = std::move(error);
    return invocation;
}

// A lone "-" is too short to count, so it stops the walk and is left to be read as the script
// argument.
bool isOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

}  // namespace

Invocation readInvocation(const std::vector<std::string>& args) {
    Invocation invocation;
    bool check = false;
    std::size_t i = 0;
    for (; i < args.size() && isOption(args[i]); ++i) {
        const std::string& option = args[i];
        if (option == "-h" || option == "--help") {
            invocation.action = Invocation::Action::Help;
            return invocation;
        }
        if (option == "--version") {
            invocation.action = Invocation::Action::Version;
            return invocation;
        }
        if (option == "--check") {
            check = true;
        } else if (option == "--strict") {
            invocation.strict = true;
        } else if (option == "-c") {
            if (check) return usage("-c cannot be checked");
            if (i + 1 >= args.size()) return usage("-c needs the text of a script");
            invocation.action = Invocation::Action::RunText;
            invocation.scriptText = args[i + 1];
            invocation.parameters = joined(args, i + 2);
            return invocation;
        } else if (option == "--") {
            // Steps past the "--" itself, so that i marks the argument behind it.
            ++i;
            break;
        } else {
            return usage("unknown option " + option);
        }
    }
    // Tested after the walk, so --strict may stand before or after --check.
    if (invocation.strict && !check) return usage("--strict goes with --check");
    if (check) {
        if (i >= args.size()) return usage("--check needs the name of a script");
        invocation.action = Invocation::Action::Check;
        // Options are no longer recognised here: --check A --strict gives the two names A and
        // --strict.
        invocation.scriptNames.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
        return invocation;
    }
    if (i >= args.size() || args[i].empty()) return invocation;
    // Behind "--", a "-" names a script: with the arguments -- and -, i is 1 and args[0] is "--",
    // so RunScript is chosen. The i == 0 test must come first, because args[i - 1] would otherwise
    // reach before the list.
    invocation.action = args[i] == "-" && (i == 0 || args[i - 1] != "--") ? Invocation::Action::RunInput
                                                                          : Invocation::Action::RunScript;
    invocation.scriptName = args[i];
    invocation.parameters = joined(args, i + 1);
    return invocation;
}

}  // namespace korven
