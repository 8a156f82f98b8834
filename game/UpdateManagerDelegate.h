#pragma once

// What the resource updater reports; the values travel as plain integers in
// the application's notifications.
enum UpdateSuccessType {
    kUpdateSuccessNewVersion = 1, // the server has a newer resource version
    kUpdateSuccessInstalled = 2,  // the package is unpacked and recorded
};

enum UpdateErrorCode {
    kUpdateErrorNetwork = 1,         // HTTP status outside 200-299, or the download failed
    kUpdateErrorRemovePackage = 4,   // the package could not be removed after unpacking
    kUpdateErrorUncompress = 5,      // unpacking (or recording the version) failed
    kUpdateErrorMd5 = 6,             // the package's digest differs from the reply's
};

// The one listener of UpdateManager; every call arrives on the rendering
// thread.
class UpdateManagerDelegate {
public:
    virtual ~UpdateManagerDelegate() = default;

    virtual void onSuccess(UpdateSuccessType type) = 0;
    virtual void onError(UpdateErrorCode code) = 0;
    virtual void onDownloadProgress(int percent) = 0;
    virtual void onUncompressProgress(int percent) = 0;
};
