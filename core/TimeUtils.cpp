/*
 * Keeps cooldowns as stored end times, so a wait needs no running timer, just a later clock
 * comparison.
 */
#include "core/TimeUtils.h"

#include "core/TimeData.h"

void TimeUtils::SetNextTime(std::string_view key, double second) { TimeData::WriteTime(key, TimeData::Now() + second); }

double TimeUtils::GetNextTime(std::string_view key) { return TimeData::ReadTime(key, 0); }

bool TimeUtils::IsFree(std::string_view key) { return TimeData::WholeSeconds(TimeData::Now() - GetNextTime(key)) > 0; }
