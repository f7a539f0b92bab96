// Every back-end command with its arguments and its result, written once.
//
//   const docs = await call('list_documents', { filter: { search: 'knee' } });
//   //    ^? Document[]
//
// A misspelt command, a missing or misnamed argument, or a wrong use of the
// result is a compile error. Argument names and whether each may be left out
// are checked against the back end's own table by commands.contract.test.ts:
// an argument the back end reads as optional (absent and null both mean "not
// given") is written here as `name?: T | null`, every other one as required.
// Record members (of NewDocument, a patch, a filter) are decoded by the
// command itself and checked by its own tests, not by the contract.
//
// Screens call commands through the data-loading hooks of ./data.ts where
// they show results, and through `call` for one-off actions.
import { bridge } from './bridge';
import type {
  Appointment,
  AppointmentUpdate,
  AutoBackupStatus,
  BackupCheck,
  BahResult,
  BiometryKind,
  CategoryCount,
  CombinedRating,
  Condition,
  ConditionMention,
  Deadline,
  Document,
  DocumentFilter,
  DocumentUpdate,
  EraseReport,
  IntegrityFlag,
  JournalFilter,
  Limb,
  NewAppointment,
  NewDeadline,
  NewDocument,
  NewRecordRequest,
  NewSymptomEntry,
  PayBreakdown,
  PayInput,
  RatesApplyResult,
  RatesStatus,
  RatingInput,
  RecordRequest,
  RecordRequestStatus,
  RemovableItem,
  Settings,
  SymptomEntry,
  SymptomEntryUpdate,
  SyncCounts,
  SyncStart,
  TagCount,
  TextStatus,
  VaultStatus,
} from '../rules/records';

export type * from '../rules/records';

type NoArgs = Record<never, never>;
type Id = { id: number };

/** Command name → { args, result }. Keep in the back end's table order. */
export interface Commands {
  app_status: { args: NoArgs; result: VaultStatus };
  setup: { args: { password: string; dataDir?: string | null }; result: null };
  unlock: { args: { password: string }; result: null };
  unlock_remembered: { args: NoArgs; result: null };
  lock: { args: NoArgs; result: null };
  get_settings: { args: NoArgs; result: Settings };
  set_auto_lock_minutes: { args: { minutes: number }; result: null };
  /** Unsaved form text (JSON), kept encrypted in the vault across a lock. */
  save_drafts: { args: { json: string }; result: null };
  /** The kept text, removed as it is read; null when none. */
  take_drafts: { args: NoArgs; result: string | null };
  /** The stored JSON text, or null when none was stored. */
  get_service_periods: { args: NoArgs; result: string | null };
  set_service_periods: { args: { json: string }; result: null };
  remember_status: { args: NoArgs; result: boolean };
  set_remember_signin: { args: { password: string; enabled: boolean }; result: null };
  biometry_available: { args: NoArgs; result: BiometryKind | null };
  get_remember_touchid: { args: NoArgs; result: boolean };
  set_remember_touchid: { args: { on: boolean }; result: null };
  reveal_path: { args: { path: string }; result: null };
  set_dock_badge: { args: { count?: number | null }; result: null };
  take_pending_open_files: { args: NoArgs; result: string[] };
  quit_app: { args: NoArgs; result: null };
  sync_phone_start: { args: NoArgs; result: SyncStart };
  sync_phone_confirm: { args: NoArgs; result: SyncCounts };
  sync_phone_cancel: { args: NoArgs; result: null };
  /** macOS only: fails elsewhere. */
  quick_look_document: { args: Id; result: null };
  share_document: { args: Id & { ax: number; ay: number; aw: number; ah: number }; result: null };
  drag_document_out: { args: Id; result: null };
  condition_mentions: { args: { conditionId: number }; result: ConditionMention[] };
  copy_integrity_flags: { args: NoArgs; result: IntegrityFlag[] };
  create_document: { args: { new: NewDocument }; result: Document };
  list_documents: { args: { filter: DocumentFilter }; result: Document[] };
  get_document: { args: Id; result: Document };
  update_document: { args: Id & { patch: DocumentUpdate }; result: Document };
  /** Answers the normalised tag list that was stored. */
  set_document_tags: { args: Id & { tags: string[] }; result: string[] };
  set_document_text: { args: Id & { pages: string[] }; result: null };
  document_text_status: { args: Id; result: TextStatus };
  get_document_text: { args: Id; result: string[] };
  list_tags: { args: NoArgs; result: TagCount[] };
  document_count: { args: NoArgs; result: number };
  category_counts: { args: NoArgs; result: CategoryCount[] };
  list_featured_documents: { args: NoArgs; result: Document[] };
  /** Answers the featured ids after the change. */
  toggle_featured_document: { args: Id; result: number[] };
  list_conditions: { args: NoArgs; result: Condition[] };
  create_condition: { args: { name: string; isServiceConnected: boolean }; result: Condition };
  update_condition: { args: Id & { name?: string | null; isServiceConnected?: boolean | null }; result: null };
  set_condition_rating: { args: Id & { vaRating?: number | null; bilateralLimb?: Limb | null }; result: null };
  delete_condition: { args: Id; result: null };
  /** A rating is an object or a [percent, limb] pair. */
  combined_rating: { args: { ratings: (RatingInput | [number, Limb | null])[] }; result: CombinedRating };
  monthly_pay: { args: { input: PayInput }; result: PayBreakdown };
  get_pay_profile: { args: NoArgs; result: string | null };
  set_pay_profile: { args: { json: string }; result: null };
  /** The pack file and its signature as byte values, exactly as downloaded. */
  apply_rates_pack: { args: { json: number[]; sig: number[] }; result: RatesApplyResult };
  get_rates_status: { args: NoArgs; result: RatesStatus };
  get_claim_tracker: { args: NoArgs; result: string | null };
  set_claim_tracker: { args: { json: string }; result: null };
  get_symptom_tracker: { args: NoArgs; result: string | null };
  set_symptom_tracker: { args: { json: string }; result: null };
  bah_lookup: { args: { zip: string; grade: string; withDependents: boolean }; result: BahResult };
  /** The bytes of one encoded image; answers the recognised text. */
  ocr_page: { args: { image: number[] }; result: string };
  create_symptom_entry: { args: { new: NewSymptomEntry }; result: SymptomEntry };
  list_symptom_entries: { args: { filter: JournalFilter }; result: SymptomEntry[] };
  update_symptom_entry: { args: Id & { patch: SymptomEntryUpdate }; result: SymptomEntry };
  delete_symptom_entry: { args: Id; result: null };
  create_deadline: { args: { new: NewDeadline }; result: Deadline };
  list_deadlines: { args: NoArgs; result: Deadline[] };
  set_deadline_done: { args: Id & { done: boolean }; result: null };
  delete_deadline: { args: Id; result: null };
  create_record_request: { args: { new: NewRecordRequest }; result: RecordRequest };
  list_record_requests: { args: NoArgs; result: RecordRequest[] };
  set_record_request_status: {
    args: Id & { status: RecordRequestStatus; receivedOn?: string | null };
    result: null;
  };
  delete_record_request: { args: Id; result: null };
  create_appointment: { args: { new: NewAppointment }; result: Appointment };
  list_appointments: {
    args: { upcoming?: boolean | null; relatedConditionId?: number | null };
    result: Appointment[];
  };
  update_appointment: { args: Id & { patch: AppointmentUpdate }; result: Appointment };
  delete_appointment: { args: Id; result: null };
  import_document: { args: { srcPath: string; new: NewDocument }; result: Document };
  /** The decrypted file. */
  read_document_blob: { args: Id; result: Uint8Array };
  /** The file as it is on disk (at most 50 MiB). */
  read_source_preview: { args: { srcPath: string }; result: Uint8Array };
  export_document: { args: Id & { destPath: string }; result: null };
  /** Answers the full path of every file written, in order. `nameByTitle` names each copy by its title. */
  export_documents: { args: { ids: number[]; destDir: string; nameByTitle?: boolean | null }; result: string[] };
  create_export_folder: { args: { parent: string; name: string }; result: string };
  delete_document: { args: Id; result: null };
  /** `html` is the print root's markup where the host prints it itself; sizes in CSS pixels. */
  export_journal_pdf: {
    args: { destPath: string; pageWidth?: number | null; pageHeight?: number | null; html?: string | null };
    result: null;
  };
  export_appointment_ics: { args: Id & { destPath: string }; result: null };
  create_backup: { args: { destPath: string }; result: null };
  /** Answers the folder the previous vault files went to, or null. */
  restore_backup: { args: { archivePath: string }; result: string | null };
  get_auto_backup_dir: { args: NoArgs; result: string | null };
  set_auto_backup_dir: { args: { dir?: string | null }; result: null };
  get_auto_backup_status: { args: NoArgs; result: AutoBackupStatus | null };
  verify_backup: { args: { archivePath: string }; result: BackupCheck };
  /** Answers the full path of the safety copy. */
  change_master_password: { args: { currentPassword: string; newPassword: string }; result: string };
  list_removable_items: { args: { exportPaths: string[] }; result: RemovableItem[] };
  erase_everything: { args: { alsoDelete: string[]; uninstall: boolean }; result: EraseReport };
}

export type CommandName = keyof Commands;
export type CommandArgs<K extends CommandName> = Commands[K]['args'];
export type CommandResult<K extends CommandName> = Commands[K]['result'];

/** The argument object may be left out exactly when every argument is optional. */
export type CallArgs<K extends CommandName> =
  NoArgs extends CommandArgs<K> ? [args?: CommandArgs<K>] : [args: CommandArgs<K>];

/** Runs one command. Rejects with a CommandError (kind and message to show as they are). */
export function call<K extends CommandName>(name: K, ...args: CallArgs<K>): Promise<CommandResult<K>> {
  return bridge().call<CommandResult<K>>(name, args[0]);
}

// ---- The host's own platform operations ----

export interface FileFilter {
  name: string;
  extensions: string[];
}

/** Operation → { args, result }. The host answers these itself; they carry no program logic. */
export interface HostCalls {
  /** One path, several (multiple), or null when the user cancelled. */
  dialog_open: {
    args: { title: string; filters?: FileFilter[]; multiple?: boolean; directory?: boolean };
    result: string | string[] | null;
  };
  dialog_save: { args: { title: string; defaultPath?: string; filters?: FileFilter[] }; result: string | null };
  open_url: { args: { url: string }; result: null };
  app_version: { args: NoArgs; result: string };
  update_check: { args: NoArgs; result: { version: string } | null };
  update_install: { args: NoArgs; result: null };
  set_zoom: { args: { factor: number }; result: null };
}

export type HostOperation = keyof HostCalls;

type HostArgs<K extends HostOperation> =
  NoArgs extends HostCalls[K]['args'] ? [args?: HostCalls[K]['args']] : [args: HostCalls[K]['args']];

export function hostCall<K extends HostOperation>(operation: K, ...args: HostArgs<K>): Promise<HostCalls[K]['result']> {
  return bridge().hostCall<HostCalls[K]['result']>(operation, args[0]);
}

/** The paths a dialog_open answer names; none when the user cancelled. */
export function chosenPaths(answer: unknown): string[] {
  if (typeof answer === 'string') return [answer];
  return Array.isArray(answer) ? answer.filter((path): path is string => typeof path === 'string') : [];
}
