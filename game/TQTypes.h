#pragma once

// The ten deck lists of the shelf.
enum TQChannelType : int {
    TQChannelTypeAll = 0,
    TQChannelTypeGroup1 = 1,
    TQChannelTypeGroup2 = 2,
    TQChannelTypeGroup3 = 3,
    TQChannelTypeGroup4 = 4,
    TQChannelTypeGroup5 = 5,
    TQChannelTypeOnlineGroup6 = 6,
    TQChannelTypeOwned = 7,
    TQChannelTypeForSale = 8,
    TQChannelTypeCustom = 9,
    TQChannelTypeCount = 10,
};

// Newcomer progress kept in the save; the in-round tutorial stores 5.
enum TQFreshPlayerState : int {
    TQFreshPlayerStateNew = 1,
    TQFreshPlayerStateTutorialDone = 5,
};

// Step of the partner-service mission chain.
enum TQVDMissionState : int {
    TQVDMissionStateAuthorise = 1,
    TQVDMissionStateJoinGroup = 2,
    TQVDMissionStateSharePicture = 3,
    TQVDMissionStateInvite = 4,
    TQVDMissionStateAllDone = 5,
};

enum TQShareMissionState : int {
    TQShareMissionStateOpen = 1,
    TQShareMissionStateAllDone = 2,
};

enum TQShareMissionStatus : int {
    TQShareMissionStatusNotAccepted = 1,
    TQShareMissionStatusAccepted = 2,
    TQShareMissionStatusFinished = 3,
};
