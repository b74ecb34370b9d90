// driver/xboard_commands.h: the xboard commands as one ordered table, read both by the
// command loop between searches and by the rules for lines that arrive during a search.
#pragma once
#include <string>

extern bool fritz_mode;  // "fritz": "new" keeps the tables, "reset" clears them
extern bool think_now;   // the engine may take its turn once no command is queued

// How a row's word is looked for in a line.
enum class Match {
    exact,     // the whole line is the word
    anywhere,  // the word occurs anywhere in the line
    command,   // the line is the word, or the word and a blank and its arguments
};

// What the command loop does next.
enum class Next { go_on, quit, uci };

// What a line does when it arrives while the engine thinks (it is queued either way; the
// command loop answers it when the search is over unless the rule drops it). A line that
// matches rows of several kinds gets the effect of each kind in this order: move_now,
// ends_search, offers_draw (or else quits), then in analysis ends_analysis or status.
enum class DuringSearch {
    waits,          // nothing now; during analysis the line is dropped
    move_now,       // "?": the search ends and its move is played
    ends_search,    // the search ends as interrupted
    offers_draw,    // the draw offer is noted at once
    quits,          // the search ends and the engine quits
    ends_analysis,  // analysis ends so that the loop can answer the line
    status,         // analysis: the status line, then the line is dropped
};

struct XboardCommand {
    const char* word;
    Match match;
    bool (*applies)();  // nullptr: always; else the row counts only when true
    Next (*handler)(const std::string& line);  // nullptr: no command between searches
    DuringSearch during;
};

// In the loop the first row that matches and applies wins; a line that matches none is
// read as a move.
extern const XboardCommand xboard_commands[];
extern const int xboard_command_count;

// True when the row's word matches the line.
bool matches(const XboardCommand& command, const std::string& line);
// True when a row of the kind matches the line (whether it applies is not asked: the
// rules during a search hold in every mode).
bool during_search_is(DuringSearch kind, const std::string& line);
// A line that is no command: the opponent's move, or an error line when it is none.
Next read_move(const std::string& line);
