// The records the back end returns and takes. Returned records always carry
// every key (absent values are null). In patch records a key left out means
// "unchanged"; for a nullable column null means "clear it".

export type Limb = 'left-arm' | 'right-arm' | 'left-leg' | 'right-leg';

// ---- Documents ----

export interface Document {
  id: number;
  title: string;
  /** The primary category. */
  category: string;
  /** Every category, the primary first. */
  categories: string[];
  /** Empty when no file is attached. */
  fileBlobPath: string;
  originalFilename: string | null;
  mimeType: string | null;
  fileSize: number | null;
  /** As the user entered it, normally YYYY-MM-DD. */
  docDate: string | null;
  addedAt: string;
  notes: string | null;
  isFavorite: boolean;
  relatedConditionId: number | null;
  /** Tag names, ordered by name ignoring case. */
  tags: string[];
}

/** The name screens written before `Document` use; the same type. */
export type DocumentRecord = Document;

export interface NewDocument {
  title: string;
  category: string;
  extraCategories?: string[];
  docDate?: string | null;
  notes?: string | null;
  relatedConditionId?: number | null;
  tags?: string[];
}

export interface DocumentUpdate {
  title?: string | null;
  category?: string | null;
  extraCategories?: string[] | null;
  docDate?: string | null;
  notes?: string | null;
  isFavorite?: boolean | null;
  relatedConditionId?: number | null;
}

export interface DocumentFilter {
  category?: string;
  tag?: string;
  search?: string;
  favoritesOnly?: boolean;
  relatedConditionId?: number;
  missingText?: boolean;
  sort?: 'title' | 'docDate' | 'addedAt';
  descending?: boolean;
  limit?: number;
}

export interface TagCount {
  id: number;
  name: string;
  count: number;
}

export interface CategoryCount {
  category: string;
  count: number;
}

export interface TextStatus {
  /** At least one page row exists, the "nothing found" marker included. */
  attempted: boolean;
  pages: number;
}

export interface ConditionMention {
  id: number;
  title: string;
  category: string;
  docDate: string | null;
  /** Pages whose text mentions the condition. */
  pages: number;
}

export interface IntegrityFlag {
  documentId: number;
  title: string;
  statedPages: number;
  presentPages: number;
}

// ---- Conditions and benefits ----

export interface Condition {
  id: number;
  name: string;
  isServiceConnected: boolean;
  vaRating: number | null;
  bilateralLimb: Limb | null;
}

export interface RatingInput {
  percent: number;
  limb?: Limb | null;
}

export interface CombinedRating {
  combined: number;
  raw: number;
  bilateralApplied: boolean;
  bilateralValue: number | null;
}

export interface PayInput {
  combined: number;
  spouse: boolean;
  spouseAa: boolean;
  childrenUnder18: number;
  childrenSchool: number;
  dependentParents: number;
  smcLevel?: string | null;
  smcK: number;
}

/** Amounts in whole cents. */
export interface PayBreakdown {
  monthlyCents: number;
  baseCents: number;
  baseLabel: string;
  dependentsCents: number;
  smcKCents: number;
  smcKExcluded: boolean;
  effective: string;
}

export interface RatesStatus {
  source: 'builtin' | 'pack';
  effectiveLabel: string;
  effectiveDate: string;
  /** False in a build that holds no key for checking rate packs: it keeps its built-in rates. */
  packsVerifiable: boolean;
}

export interface RatesApplyResult {
  applied: boolean;
  effectiveLabel: string;
  effectiveDate: string;
}

export interface BahResult {
  mha: string;
  mhaName: string;
  grade: string;
  withDependents: boolean;
  monthlyCents: number;
  effective: string;
}

// ---- Journal ----

export interface SymptomEntry {
  id: number;
  entryDate: string;
  createdAt: string;
  editedAt: string | null;
  condition: string | null;
  relatedConditionId: number | null;
  severity: number | null;
  description: string;
  impact: string | null;
  durationHours: number | null;
}

export interface NewSymptomEntry {
  entryDate: string;
  condition?: string | null;
  relatedConditionId?: number | null;
  severity?: number | null;
  description: string;
  impact?: string | null;
  durationHours?: number | null;
}

export interface SymptomEntryUpdate {
  entryDate?: string | null;
  condition?: string | null;
  relatedConditionId?: number | null;
  severity?: number | null;
  description?: string | null;
  impact?: string | null;
  durationHours?: number | null;
}

export interface JournalFilter {
  condition?: string;
  relatedConditionId?: number;
  /** Inclusive dates, YYYY-MM-DD. */
  from?: string;
  to?: string;
}

// ---- Dates and record requests ----

/** A dated item: a claim the user filed (counting up) or a date from a letter (counting down). */
export interface Deadline {
  id: number;
  title: string;
  dueDate: string;
  source: string | null;
  relatedConditionId: number | null;
  done: boolean;
  createdAt: string;
  kind: 'filed' | 'due';
}

export interface NewDeadline {
  title: string;
  dueDate: string;
  source?: string | null;
  relatedConditionId?: number | null;
  /** "filed" when left out. */
  kind?: 'filed' | 'due';
}

export type RecordRequestStatus = 'waiting' | 'received' | 'partial' | 'denied';

export interface RecordRequest {
  id: number;
  what: string;
  source: string;
  requestedOn: string;
  reference: string | null;
  status: RecordRequestStatus;
  receivedOn: string | null;
  notes: string | null;
  createdAt: string;
}

export interface NewRecordRequest {
  what: string;
  source: string;
  requestedOn: string;
  reference?: string | null;
  notes?: string | null;
}

// ---- Appointments ----

export interface Appointment {
  id: number;
  title: string;
  apptType: string | null;
  location: string | null;
  /** UTC instant, ISO 8601 with milliseconds and a final Z. */
  scheduledAt: string;
  notesBefore: string | null;
  notesAfter: string | null;
  relatedConditionId: number | null;
}

export interface NewAppointment {
  title: string;
  apptType?: string | null;
  location?: string | null;
  scheduledAt: string;
  notesBefore?: string | null;
  notesAfter?: string | null;
  relatedConditionId?: number | null;
}

export interface AppointmentUpdate {
  title?: string | null;
  apptType?: string | null;
  location?: string | null;
  scheduledAt?: string | null;
  notesBefore?: string | null;
  notesAfter?: string | null;
  relatedConditionId?: number | null;
}

// ---- Vault, backups, removal, phone ----

export interface VaultStatus {
  initialized: boolean;
  unlocked: boolean;
  /** The vault directory named in the configuration, or null before setup. */
  dataDir: string | null;
}

export interface Settings {
  /** 0 means never. */
  autoLockMinutes: number;
  /** UTC timestamp of the last backup, or null. */
  lastBackupAt: string | null;
}

export interface BackupCheck {
  ok: boolean;
  summary: string;
  vaultCreatedAt: string | null;
  fileBytes: number;
  entryCount: number;
  blobCount: number;
}

export interface AutoBackupStatus {
  ok: boolean;
  at: string;
  message: string;
}

export interface RemovableItem {
  /** "vault", "settings", "cache", or the folder path for outside items. */
  id: string;
  label: string;
  path: string;
  bytes: number;
  kind: 'core' | 'outside';
  note: string;
}

export interface EraseReport {
  deleted: string[];
  /** [path, reason] pairs. */
  failed: [string, string][];
  uninstallerStarted: boolean;
  uninstallerMissing: boolean;
}

export interface SyncStart {
  /** The pairing offer as a standalone SVG document. */
  qrSvg: string;
  host: string;
  port: number;
}

export interface SyncCounts {
  inserted: number;
  updated: number;
  deleted: number;
}

export type BiometryKind = 'touchId' | 'faceId' | 'windowsHello';
