#include "platform/pictures/lowpriority.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tk {

namespace {

// How much nicer than the rest of the process the workers are. A thread can lower its own
// priority without privileges but never raise it again, which suits threads that only ever
// do background work.
constexpr int backgroundNiceness = 10;

// On Linux each thread has a niceness of its own, set through its thread id (Qt's thread
// priorities change nothing under the default scheduling policy).
void lowerThisThread()
{
    thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
    const auto thread = id_t(::syscall(SYS_gettid));
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, thread, qMin(current + backgroundNiceness, 19));
}

} // namespace

LowPriorityPool::LowPriorityPool(int threads)
{
    m_pool.setMaxThreadCount(threads);
}

LowPriorityPool::~LowPriorityPool()
{
    clear();
    waitForDone();
}

void LowPriorityPool::start(std::function<void()> work, int priority)
{
    m_pool.start(
        [work = std::move(work)] {
            lowerThisThread();
            work();
        },
        priority);
}

void LowPriorityPool::clear()
{
    m_pool.clear();
}

void LowPriorityPool::waitForDone()
{
    m_pool.waitForDone();
}

} // namespace tk
