#pragma once
// The progress windows of the long jobs of the data model, the inventory link (its
// warehouse list too), the e-mail settings test, the cloud store's sign-in, the folder copy and the
// companion programs' launch. Each is instantiated once, in ProcessDialogs.cpp; a caller constructs
// one with a caption and the job's data, opens it over its window and reads the result.

#include "app/data/LChangeRefProcess.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/ProcessChangeCurrencyFormat.h"
#include "app/import/LImportFromBusiness.h"
#include "app/import/LProcessXML.h"
#include "app/import/LVerifiedFolderCopy.h"
#include "app/net/ItemSyncThread.h"
#include "app/net/LSyncDevices.h"
#include "app/net/LinkSyncLocationRequest.h"
#include "llib/business/LProcessImportCSV.h"
#include "llib/net/LEmailSMTP.h"
#include "llib/platform/LCompanionPrograms.h"
#include "llib/platform/LServiceAgent.h"
#include "llib/platform/ProcessCopyFolderTree.h"
#include "llib/qt/LProcessDialog.h"
#include "llib/web/LWebRoutingRun.h"

extern template class LProcessDialog<LCoreDataRetotalCustomerData>;
extern template class LProcessDialog<ProcessChangeTaxName>;
extern template class LProcessDialog<LCustomerRename>;
extern template class LProcessDialog<LSalesPersonChangeRefProcess>;
extern template class LProcessDialogConfirmCancel<ProcessChangeCurrencyFormat>;
extern template class LProcessDialog<LinkSyncItemUpdateData>;
extern template class LProcessDialog<LinkSyncQuantityChangeData>;
extern template class LProcessDialog<EmailSMTPVerifyProcess>;
extern template class LProcessDialog<LocationRequestData>;
extern template class LProcessDialog<LCloudSignInJob>;
extern template class LProcessDialog<ProcessCopyFolderTree>;
extern template class LProcessDialog<LLaunchApplication>;
extern template class LProcessDialog<LProcessImportCSV>;
extern template class LProcessDialog<LItemCopyFromBusiness>;
extern template class LProcessDialog<LCustomerCopyFromBusiness>;
extern template class LProcessDialog<ProcessLoadUnloadAgent>;
extern template class LProcessDialog<LWebRoutingProcess>;
extern template class LProcessDialog<LProcessPingMeData>;
extern template class LProcessDialog<LWebRoutingConfigDlgPublicIPTestConnection>;
extern template class LProcessDialog<LBackupCopyJob>;
extern template class LProcessDialog<LRestoreCopyJob>;
extern template class LProcessDialog<LProcessXML>;
