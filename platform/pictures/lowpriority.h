#pragma once

#include <QThreadPool>

#include <functional>

namespace tk {

// A pool of worker threads for work nobody is waiting for (pictures prepared in advance,
// thumbnails written for later): its threads run at a lower priority than the rest of the
// process, so that the window and the work a person waits for go first on a busy machine.
// The pool's destruction waits for the work started and ends its threads.
class LowPriorityPool {
public:
    explicit LowPriorityPool(int threads);
    ~LowPriorityPool();
    Q_DISABLE_COPY(LowPriorityPool)

    // Queues `work`; a higher `priority` runs before queued work of a lower one.
    void start(std::function<void()> work, int priority = 0);
    // Takes back queued work that has not started; work already running goes on.
    void clear();
    // Waits until the work queued and running is done, and ends the threads.
    void waitForDone();

private:
    QThreadPool m_pool;
};

} // namespace tk
