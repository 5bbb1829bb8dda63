/*
 * Compiles the progress-window templates once for the whole program. The header declares the same
 * instantiations extern, so files that include it link to these instead of generating their own. A
 * new job needs a line in both places: with the extern line alone, its users fail to link.
 */
#include "app/desktop/ProcessDialogs.h"

template class LProcessDialog<LCoreDataRetotalCustomerData>;
template class LProcessDialog<ProcessChangeTaxName>;
template class LProcessDialog<LCustomerRename>;
template class LProcessDialog<LSalesPersonChangeRefProcess>;
// This job uses the ConfirmCancel template, so its extern line must name that one too.
template class LProcessDialogConfirmCancel<ProcessChangeCurrencyFormat>;
template class LProcessDialog<LinkSyncItemUpdateData>;
template class LProcessDialog<LinkSyncQuantityChangeData>;
template class LProcessDialog<EmailSMTPVerifyProcess>;
template class LProcessDialog<LocationRequestData>;
template class LProcessDialog<LCloudSignInJob>;
template class LProcessDialog<ProcessCopyFolderTree>;
template class LProcessDialog<LLaunchApplication>;
template class LProcessDialog<LProcessImportCSV>;
template class LProcessDialog<LItemCopyFromBusiness>;
template class LProcessDialog<LCustomerCopyFromBusiness>;
template class LProcessDialog<ProcessLoadUnloadAgent>;
template class LProcessDialog<LWebRoutingProcess>;
template class LProcessDialog<LProcessPingMeData>;
template class LProcessDialog<LWebRoutingConfigDlgPublicIPTestConnection>;
template class LProcessDialog<LBackupCopyJob>;
template class LProcessDialog<LRestoreCopyJob>;
template class LProcessDialog<LProcessXML>;
