#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace corvalin {

// One card of a day's practice: which pack and card it is, and whether it is new (to be learned).
struct PracticeCard {
    std::size_t pack = 0;   // of the practice's packs
    std::int16_t card = 0;  // its number in that pack
    std::string key;        // what it is to the review log
    bool isNew = false;
    double recall = 1.0;  // the chance of recall now, of a card due
};

// The cards still to ask in a day's practice, in order: those due first, the least likely to be
// recalled first, then the new ones. A card forgotten comes back after at least three other
// cards, or at the end when fewer are left, until it is known. A value, so a session can keep
// what it was before each grade and take the grade back; a copy shares the cards not yet moved
// with the queue it was made of, so that one before each grade of thousands costs little.
class PracticeQueue {
public:
    PracticeQueue() = default;
    PracticeQueue(std::vector<PracticeCard> due, std::vector<PracticeCard> fresh);

    bool empty() const { return size() == 0; }
    std::size_t size() const { return moved_.size() + (planned_ ? planned_->size() : 0) - next_; }
    const PracticeCard& front() const { return moved_.empty() ? (*planned_)[next_] : moved_.front(); }
    // The card in front is done for today.
    void settle();
    // The card in front was forgotten: it comes back later, and it is no longer new.
    void askAgainLater();

    // Cards that come back after a card is forgotten, at the least.
    static constexpr std::size_t kCardsBetween = 3;

private:
    // The cards in order: those moved since the queue was made (a forgotten card and those it came
    // back after), then those of the plan from `next_` on, which no queue changes.
    std::deque<PracticeCard> moved_;
    std::shared_ptr<const std::vector<PracticeCard>> planned_;
    std::size_t next_ = 0;
};

}  // namespace corvalin
