/*
 * Writes a number of seconds as clock text into a label, at creation and on each setTime; nothing
 * here counts by itself, so the owner must call setTime.
 */
#include "ui/QMTimer.h"

#include "framework/QMFunctions.h"

using namespace engine;

QMTimer* QMTimer::timerWithValue(int seconds, const char* fontFile)
{
    auto* timer = new QMTimer();
    if (!fontFile
        || !timer->initWithString(QMStringFromSecondsClockStyle(seconds), fontFile, 0, TextHAlignment::Left,
                                  Point::ZERO)) {
        delete timer;
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

void QMTimer::setTime(int seconds) { setString(QMStringFromSecondsClockStyle(seconds)); }
