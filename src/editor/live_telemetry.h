#pragma once
// One tick's reading of the engine's telemetry into the editor's live values: a scope capture
// aligned on its trigger, the engine values, the latest frame, the level slots and every
// meter's ballistics. Each generation counter advances only when what it counts changed.

#include "editor/live.h"

namespace quillframe {

class TelemetryReader;

void read_telemetry(Live& live, TelemetryReader& reader, double now);

}  // namespace quillframe
