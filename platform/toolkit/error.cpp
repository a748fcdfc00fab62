/*
 * Runs a step and turns an exception from it into a recorded number and a false result.
 */
#include "platform/toolkit/error.h"

#include <new>

namespace tk {

Error::Error(int number, const QString &description)
    : std::runtime_error(description.toStdString()), m_number(number)
{
}

bool SkipFailingSteps::run(const std::function<void()> &step)
{
    try {
        step();
        // An earlier step's error stays recorded until clear() or another failure.
        return true;
    } catch (const Error &error) {
        m_lastError = error.number();
    } catch (const std::bad_alloc &) {
        m_lastError = 7; // out of memory
    } catch (const std::exception &) {
        m_lastError = ErrInvalidCall;
    }
    return false;
}

} // namespace tk
