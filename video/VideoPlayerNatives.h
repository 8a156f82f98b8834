#pragma once

// Native methods of the engine's video view helper on the Java side.
void Java_engine_EngineVideoHelper_nativeExecuteVideoCallback(int index, int event);
void Java_engine_EngineVideoHelper_createVideoviewSuccess();

// Enters them in the bridge's native table.
void VideoPlayerRegisterNatives();
