#pragma once

// The native method of the Java side's class
// "com/pelmarigons/tumblequiz/NKSystemVideoPlayer": onVideoPlayFinished(bool).
// NKSystemVideoPlayerRegisterNatives() puts it into the bridge's native table
// (NKSystemVideoPlayer::shared() does it on first use); calling it again is
// harmless.
void NKSystemVideoPlayerRegisterNatives();

void Java_com_pelmarigons_tumblequiz_NKSystemVideoPlayer_onVideoPlayFinished(bool flag);
