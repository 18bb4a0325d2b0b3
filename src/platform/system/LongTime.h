#pragma once

#include <QString>
#include <QTime>

// Long time texts: the system locale's long time pattern, hours to seconds, without the
// time zone that Qt's long pattern adds (what a desktop shows as the long time of day),
// written with ASCII digits and without direction marks; the locale's own morning and
// afternoon words stay.

// The long time text of time; empty for an invalid time.
QString TimeToStr(const QTime& time);
