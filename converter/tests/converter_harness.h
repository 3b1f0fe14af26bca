// What the converter's in-process tests share: the built flash.ocx registered for the run,
// a recorder in place of every modal box and shell request, fixture movies and pumping.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testing/windows_harness.h"

namespace converter_test {

// Every box and shell request, recorded instead of shown; the about box without its icon:
// "about: app | text".
using Recorder = testing_windows::Recorder;

// Set up once per test executable: COM, common controls, the registered control, the
// recorder and the application title.
Recorder& Boxes();

// A small valid movie of `frames` frames.
std::vector<uint8_t> FixtureMovie(int frames = 5);

using testing_windows::DistFile;
using testing_windows::PumpMessages;

}  // namespace converter_test
