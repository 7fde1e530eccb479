/*
 * Holds two constant lookup tables that tie Apple platform API names to the declarations an app
 * makes for using them. One covers the usage-description keys of Info.plist, the other the
 * required-reason categories of a privacy manifest. In both, a row joins the exact platform key, a
 * short English label and the source-code tokens that point to the API. The tables only supply
 * data and do no searching themselves. They share no state, so either can be asked for first.
 */
#include "PermissionRules.h"

namespace PermissionRules {

// The table is built on the first call and lives until the program ends, so a caller may keep the
// reference or point into its rows. Initialisation of a local static is thread-safe, and the const
// type keeps callers from changing the shared rows. Keys must match Apple's spelling exactly, and
// each appears in one row only; scan evidence is stored in a map by usage key, so two rows with
// the same key would share one entry there.
const QList<Rule> &rules()
{
    // The accepts lists are not symmetric. The row for saving to Photos lists the full
    // photo-library key, since full access covers adding, but the photo-library row does not list
    // the add-only key, which grants no reading. The location and calendar rows name related keys
    // of the same family, older ones included. Tokens are literal text, so spaces and punctuation
    // count: "sourceType = .camera" is the assignment and "sourceType: .camera" the labelled
    // argument. Some contain others, as ".playAndRecord" lies within "category(.playAndRecord", so
    // one line of source can hold several tokens of a row.
    static const QList<Rule> table = {
        {.key = QStringLiteral("NSCameraUsageDescription"), .label = QStringLiteral("Camera"), .accepts = {},
         .tokens = {QStringLiteral("AVCaptureDevice"), QStringLiteral("AVCaptureSession"),
                    QStringLiteral("VNDocumentCameraViewController"), QStringLiteral("DataScannerViewController"),
                    QStringLiteral("sourceType = .camera"), QStringLiteral("sourceType: .camera")}},
        {.key = QStringLiteral("NSPhotoLibraryUsageDescription"), .label = QStringLiteral("Photo library"), .accepts = {},
         .tokens = {QStringLiteral("PHPhotoLibrary.requestAuthorization"), QStringLiteral("PHAsset.fetchAssets"),
                    QStringLiteral("PHImageManager")}},
        {.key = QStringLiteral("NSPhotoLibraryAddUsageDescription"), .label = QStringLiteral("Save to Photos"),
         .accepts = {QStringLiteral("NSPhotoLibraryUsageDescription")},
         .tokens = {QStringLiteral("UIImageWriteToSavedPhotosAlbum"), QStringLiteral("PHAssetChangeRequest"),
                    QStringLiteral("PHAssetCreationRequest")}},
        {.key = QStringLiteral("NSLocationWhenInUseUsageDescription"), .label = QStringLiteral("Location"),
         .accepts = {QStringLiteral("NSLocationAlwaysAndWhenInUseUsageDescription"),
                     QStringLiteral("NSLocationUsageDescription")},
         .tokens = {QStringLiteral("CLLocationManager"), QStringLiteral("CLLocationUpdate"), QStringLiteral("CLMonitor")}},
        {.key = QStringLiteral("NSMicrophoneUsageDescription"), .label = QStringLiteral("Microphone"), .accepts = {},
         .tokens = {QStringLiteral("AVAudioRecorder"), QStringLiteral("requestRecordPermission"),
                    QStringLiteral("installTap(onBus"), QStringLiteral("AVAudioApplication.requestRecordPermission"),
                    QStringLiteral(".record, mode"), QStringLiteral("category: .record"),
                    QStringLiteral("category(.playAndRecord"), QStringLiteral(".playAndRecord")}},
        {.key = QStringLiteral("NSSpeechRecognitionUsageDescription"), .label = QStringLiteral("Speech recognition"),
         .accepts = {},
         .tokens = {QStringLiteral("SFSpeechRecognizer"), QStringLiteral("SFSpeechAudioBufferRecognitionRequest")}},
        {.key = QStringLiteral("NSContactsUsageDescription"), .label = QStringLiteral("Contacts"), .accepts = {},
         .tokens = {QStringLiteral("CNContactStore")}},
        {.key = QStringLiteral("NSCalendarsFullAccessUsageDescription"), .label = QStringLiteral("Calendars"),
         .accepts = {QStringLiteral("NSCalendarsUsageDescription"),
                     QStringLiteral("NSCalendarsWriteOnlyAccessUsageDescription")},
         .tokens = {QStringLiteral("EKEventStore")}},
        {.key = QStringLiteral("NSHealthShareUsageDescription"), .label = QStringLiteral("Health (read)"), .accepts = {},
         .tokens = {QStringLiteral("HKHealthStore")}},
        {.key = QStringLiteral("NSBluetoothAlwaysUsageDescription"), .label = QStringLiteral("Bluetooth"), .accepts = {},
         .tokens = {QStringLiteral("CBCentralManager"), QStringLiteral("CBPeripheralManager")}},
        {.key = QStringLiteral("NSUserTrackingUsageDescription"), .label = QStringLiteral("Tracking (ATT)"), .accepts = {},
         .tokens = {QStringLiteral("ATTrackingManager.requestTrackingAuthorization")}},
        {.key = QStringLiteral("NSFaceIDUsageDescription"), .label = QStringLiteral("Face ID"), .accepts = {},
         .tokens = {QStringLiteral("deviceOwnerAuthenticationWithBiometrics"), QStringLiteral("biometryType")}},
        {.key = QStringLiteral("NSMotionUsageDescription"), .label = QStringLiteral("Motion & fitness"), .accepts = {},
         .tokens = {QStringLiteral("CMPedometer"), QStringLiteral("CMMotionActivityManager")}},
        {.key = QStringLiteral("NFCReaderUsageDescription"), .label = QStringLiteral("NFC"), .accepts = {},
         .tokens = {QStringLiteral("NFCNDEFReaderSession"), QStringLiteral("NFCTagReaderSession")}},
        {.key = QStringLiteral("NSAppleMusicUsageDescription"), .label = QStringLiteral("Media library"), .accepts = {},
         .tokens = {QStringLiteral("MPMediaLibrary"), QStringLiteral("MPMediaQuery"),
                    QStringLiteral("MusicAuthorization.request")}},
        {.key = QStringLiteral("NSHomeKitUsageDescription"), .label = QStringLiteral("HomeKit"), .accepts = {},
         .tokens = {QStringLiteral("HMHomeManager")}},
        {.key = QStringLiteral("NSLocalNetworkUsageDescription"), .label = QStringLiteral("Local network"), .accepts = {},
         .tokens = {QStringLiteral("NWBrowser"), QStringLiteral("NetServiceBrowser"),
                    QStringLiteral("MCNearbyServiceBrowser")}},
    };
    return table;
}

// Built once and shared like the permission table, with the same lifetime. A row here has no
// alternatives: a required-reason category is declared under its one name, so the key is the only
// string that stands for it.
const QList<ReasonAPI> &reasonAPIs()
{
    // Tokens cover both Swift and Objective-C spellings where they differ, as with
    // "systemFreeSize" and "NSFileSystemFreeSize". Several are deliberately partial text:
    // "volumeAvailableCapacity" is also the start of longer resource-key names such as
    // "volumeAvailableCapacityForImportantUsageKey", and the open parenthesis in "statfs(" ties
    // the token to a call instead of a bare mention of the word. Lengthening or trimming a token
    // therefore changes which source text contains it.
    static const QList<ReasonAPI> table = {
        {.key = QStringLiteral("NSPrivacyAccessedAPICategoryUserDefaults"), .title = QStringLiteral("UserDefaults"),
         .tokens = {QStringLiteral("UserDefaults"), QStringLiteral("@AppStorage"), QStringLiteral("NSUserDefaults")}},
        {.key = QStringLiteral("NSPrivacyAccessedAPICategoryFileTimestamp"), .title = QStringLiteral("File timestamps"),
         .tokens = {QStringLiteral("creationDateKey"), QStringLiteral("contentModificationDateKey"),
                    QStringLiteral("attributesOfItem("), QStringLiteral(".modificationDate"),
                    QStringLiteral(".creationDate"), QStringLiteral("fileModificationDate"),
                    QStringLiteral("getattrlist(")}},
        {.key = QStringLiteral("NSPrivacyAccessedAPICategorySystemBootTime"), .title = QStringLiteral("System boot time"),
         .tokens = {QStringLiteral("systemUptime"), QStringLiteral("mach_absolute_time")}},
        {.key = QStringLiteral("NSPrivacyAccessedAPICategoryDiskSpace"), .title = QStringLiteral("Disk space"),
         .tokens = {QStringLiteral("volumeAvailableCapacity"), QStringLiteral("systemFreeSize"),
                    QStringLiteral("NSFileSystemFreeSize"), QStringLiteral("statfs(")}},
        {.key = QStringLiteral("NSPrivacyAccessedAPICategoryActiveKeyboards"), .title = QStringLiteral("Active keyboards"),
         .tokens = {QStringLiteral("activeInputModes")}},
    };
    return table;
}

} // namespace PermissionRules
