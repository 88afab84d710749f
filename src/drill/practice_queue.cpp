/*
 * Keeps a practice in order by reading a shared, unchanging plan through an index, with the cards
 * displaced by a forgotten one held in a deque that is asked first.
 */
#include "drill/practice_queue.h"

#include <algorithm>
#include <iterator>

namespace corvalin {

PracticeQueue::PracticeQueue(std::vector<PracticeCard> due, std::vector<PracticeCard> fresh) {
    std::stable_sort(due.begin(), due.end(),
                     [](const PracticeCard& a, const PracticeCard& b) { return a.recall < b.recall; });
    std::move(fresh.begin(), fresh.end(), std::back_inserter(due));
    planned_ = std::make_shared<const std::vector<PracticeCard>>(std::move(due));
}

void PracticeQueue::settle() {
    if (moved_.empty()) {
        ++next_;
    } else {
        moved_.pop_front();
    }
}

void PracticeQueue::askAgainLater() {
    PracticeCard card = front();
    settle();
    card.isNew = false;
    // With 5 other cards left, the forgotten card goes behind 3 of them; with 2, behind both; with
    // none, it is in front again.
    const std::size_t at = std::min(kCardsBetween, size());
    while (moved_.size() < at) moved_.push_back((*planned_)[next_++]);
    moved_.insert(moved_.begin() + static_cast<std::ptrdiff_t>(at), std::move(card));
}

}  // namespace corvalin
