#pragma once

// The native methods of the Java side's class
// "com/pelmarigons/tumblequiz/VideoManagerAndroid". VideoRegisterNatives()
// puts them into the bridge's native table (VideoManager::shared() does it
// on first use); calling it again is harmless.
void VideoRegisterNatives();

void Java_com_pelmarigons_tumblequiz_VideoManagerAndroid_onTutorialVideoPlayDone();
void Java_com_pelmarigons_tumblequiz_VideoManagerAndroid_onReplayVideoDone();
void Java_com_pelmarigons_tumblequiz_VideoManagerAndroid_onUploadProgress(int percent);
void Java_com_pelmarigons_tumblequiz_VideoManagerAndroid_onUploadFinish(const char* videoId);
void Java_com_pelmarigons_tumblequiz_VideoManagerAndroid_onUploadFail();
