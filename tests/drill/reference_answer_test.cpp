#include "drill/reference_answer.h"

#include <gtest/gtest.h>

namespace corvalin {
namespace {

struct AnswerCase {
    const char* typed;
    const char* card;
    bool same;
};

class TypedReference : public ::testing::TestWithParam<AnswerCase> {
protected:
    static BibleLibrary& bible() {
        static BibleLibrary library({CORVALIN_SWORD_PLUGIN});
        return library;
    }
};

// Compared by the verses named, from their places alone: no text is read, so an answer that
// names the whole Bible many times costs no more than one that names a verse.
TEST_P(TypedReference, NamesTheCardsVersesOrNot) {
    EXPECT_EQ(namesTheSameVerses(bible(), GetParam().typed, GetParam().card), GetParam().same)
        << GetParam().typed;
}

INSTANTIATE_TEST_SUITE_P(
    KingJames, TypedReference,
    ::testing::Values(
        AnswerCase{"Jn 3 16", "John 3:16", true}, AnswerCase{"john3:16", "John 3:16", true},
        AnswerCase{"1 Cor 13:4-7", "1 Cor 13:4-7", true}, AnswerCase{"Esth 8:9", "Esth 8:9a", false},
        // Numbers that SWORD would read wrapped at 2^32 to 16.
        AnswerCase{"Jn 3 4294967312", "John 3:16", false},
        AnswerCase{"John 3:4294967312", "John 3:16", false}, AnswerCase{"Jn 3:-16", "John 3:16", false},
        AnswerCase{"Jn 3:16 and more", "John 3:16", false}, AnswerCase{"J 3:16", "John 3:16", false},
        AnswerCase{"Ge-;Ge-;Ge-;Ge-;Ge-;Ge-;Ge-;Ge-;Ge-;Ge-", "Gen 1:1", false}));

}  // namespace
}  // namespace corvalin
