#include "drill/today_queue.h"

#include <algorithm>
#include <iterator>

namespace corvalin {

PracticeQueue::PracticeQueue(std::vector<PracticeCard> due, std::vector<PracticeCard> fresh) {
    std::stable_sort(due.begin(), due.end(),
                     [](const PracticeCard& a, const PracticeCard& b) { return a.recall < b.recall; });
    std::move(due.begin(), due.end(), std::back_inserter(cards_));
    std::move(fresh.begin(), fresh.end(), std::back_inserter(cards_));
}

void PracticeQueue::settle() { cards_.pop_front(); }

void PracticeQueue::askAgainLater() {
    PracticeCard card = std::move(cards_.front());
    cards_.pop_front();
    card.isNew = false;
    const auto at = cards_.begin() + static_cast<std::ptrdiff_t>(std::min(kCardsBetween, cards_.size()));
    cards_.insert(at, std::move(card));
}

}  // namespace corvalin
