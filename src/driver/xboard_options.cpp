#include "driver/xboard_options.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "driver/book.h"
#include "driver/config.h"
#include "driver/game.h"
#include "driver/strength.h"
#include "driver/version.h"
#include "platform/console.h"
#include "platform/text.h"
#include "search/search.h"

bool xboard_book = true;

namespace {

enum class OptionType { check, spin, file, button };

// One setting as the GUI's dialog shows it. A spin's range is widened to hold a value the
// configuration file set outside it, so that announcing it never contradicts itself.
struct XboardOption {
    const char* name;
    OptionType type;
    bool* flag = nullptr;         // check
    int32_t* number = nullptr;    // spin
    int32_t low = 0, high = 0;    // spin
    std::string* text = nullptr;  // file
    void (*changed)() = nullptr;  // after a new value; a button's whole action
};

void reopen_book() {
    open_book();
    apply_book_choice();
}

// clang-format off
const XboardOption options[] = {  // in the order the GUI lists them
    {.name = "Book",              .type = OptionType::check,  .flag = &xboard_book, .changed = reopen_book},
    {.name = "Book File",         .type = OptionType::file,   .text = &book_file_name, .changed = reopen_book},
    {.name = "Book Learning",     .type = OptionType::check,  .flag = &learn_result},
    {.name = "Log Games",         .type = OptionType::check,  .flag = &log_enabled},
    {.name = "Early Eval",        .type = OptionType::spin,   .number = &lazy_margin, .low = 0, .high = 10000},
    {.name = "Aspiration Window", .type = OptionType::spin,   .number = &aspiration_window, .low = 1, .high = 10000},
    {.name = "MultiPV",           .type = OptionType::spin,   .number = &multi_pv, .low = 1, .high = max_multi_pv},
    {.name = "Clear Hash",        .type = OptionType::button, .changed = clear_tables},
    {.name = "Limit Strength",    .type = OptionType::check,  .flag = &limit_strength},
    {.name = "Elo",               .type = OptionType::spin,   .number = &strength_elo, .low = level_elo[0], .high = full_strength_elo},
    {.name = "Skill Level",       .type = OptionType::spin,   .number = &skill_level, .low = 0, .high = full_skill},
    {.name = "Strength Seed",     .type = OptionType::spin,   .number = &strength_seed, .low = 0, .high = INT32_MAX},
};
// clang-format on

int32_t low_end(const XboardOption& option) { return std::min(option.low, *option.number); }
int32_t high_end(const XboardOption& option) { return std::max(option.high, *option.number); }

std::string feature_text(const XboardOption& option) {
    const std::string name = option.name;
    switch (option.type) {
        case OptionType::check:
            return name + " -check " + (*option.flag ? "1" : "0");
        case OptionType::spin:
            return name + " -spin " + std::to_string(*option.number) + " " +
                   std::to_string(low_end(option)) + " " + std::to_string(high_end(option));
        case OptionType::file:
            return name + " -file " + *option.text;
        case OptionType::button:
            break;
    }
    return name + " -button";
}

void refuse(const std::string& why, const std::string& line) {
    print_line("Error (" + why + "): " + line);
}

}  // namespace

void announce_features() {
    print_line("feature analyze=1 setboard=1 ping=1 name=1 myname=\"Tarkon " + engine_version +
               "\" memory=1 exclude=1 sigint=0 nps=0 variants=\"normal,fischerandom\"");
    for (const XboardOption& option : options)
        print_line("feature option=\"" + feature_text(option) + "\"");
    print_line("feature done=1");
}

void apply_book_choice() {
    if (!xboard_book) in_book = false;
}

void set_xboard_option(const std::string& line) {
    const std::string setting = line.size() > 7 ? line.substr(7) : std::string();
    const size_t equals = setting.find('=');
    const std::string name = setting.substr(0, equals);
    const bool has_value = equals != std::string::npos;
    const std::string value = has_value ? setting.substr(equals + 1) : std::string();

    const XboardOption* option = nullptr;
    for (const XboardOption& candidate : options)
        if (lower_case(candidate.name) == lower_case(name)) option = &candidate;
    if (!option) return refuse("unknown option", line);
    if (option->type != OptionType::button && !has_value) return refuse("no value", line);

    switch (option->type) {
        case OptionType::check:
            if (value != "0" && value != "1") return refuse("the value is 0 or 1", line);
            *option->flag = value == "1";
            break;
        case OptionType::spin: {
            int32_t number = 0;
            if (!convert_number(value, number)) return refuse("not a whole number", line);
            if (number < low_end(*option) || number > high_end(*option))
                return refuse("out of range " + std::to_string(low_end(*option)) + ".." +
                                  std::to_string(high_end(*option)),
                              line);
            *option->number = number;
            break;
        }
        case OptionType::file:
            *option->text = value;
            break;
        case OptionType::button:
            break;
    }
    if (option->changed) option->changed();
}

void set_memory(const std::string& line) {
    int32_t megabytes = 0;
    const std::string number = line.size() > 7 ? line.substr(7) : std::string();
    if (!convert_number(number, megabytes) || megabytes < 1)
        return refuse("not a number of megabytes", line);
    if (!size_tables(megabytes)) refuse("not enough memory", line);
}
