#include "drill/grade_log.h"

#include <filesystem>
#include <system_error>

#include "progress/card_key.h"

namespace corvalin {

void beginLoggedDrill(Program& program) {
    std::error_code error;
    const std::filesystem::path pack = std::filesystem::absolute(program.packFile.name(), error);
    program.progress.beginDrill(error ? program.packFile.name() : pack.lexically_normal().string());
}

void logGrade(Program& program, const CardTexts& card, const GradeGiving& given, std::string_view mode) {
    program.progress.record({cardKey(card.reference, card.lineFields), static_cast<int>(given.grade),
                             given.rating, static_cast<int>(program.drill.direction), mode});
}

void takeProgressNotice(Program& program, QuestionView& view) {
    view.notice = program.progress.takeNotice().value_or("");
}

}  // namespace corvalin
