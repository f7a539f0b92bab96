// The record shapes the shell reads. Every key is always present; absent
// values are null.

export interface Appointment {
  id: number;
  title: string;
  apptType: string | null;
  location: string | null;
  /** UTC instant, ISO 8601. */
  scheduledAt: string;
  notesBefore: string | null;
  notesAfter: string | null;
  relatedConditionId: number | null;
}

/** A dated item: a claim the user filed (counting up) or a date from a letter (counting down). */
export interface Deadline {
  id: number;
  title: string;
  dueDate: string;
  source: string | null;
  relatedConditionId: number | null;
  done: boolean;
  createdAt: string;
  kind: 'filed' | 'due' | string;
}

export interface DocumentRecord {
  id: number;
  title: string;
  category: string;
  categories: string[];
  docDate: string | null;
  addedAt: string;
  notes: string | null;
  tags: string[];
  isFavorite: boolean;
  relatedConditionId: number | null;
  originalFilename: string | null;
  mimeType: string | null;
  fileSize: number | null;
  fileBlobPath: string;
}

export interface SymptomEntry {
  id: number;
  entryDate: string;
  condition: string | null;
  relatedConditionId: number | null;
  severity: number | null;
  description: string;
  impact: string | null;
  durationHours: number | null;
  createdAt: string;
  editedAt: string | null;
}

export interface RecordRequest {
  id: number;
  what: string;
  source: string;
  requestedOn: string;
  reference: string | null;
  status: 'waiting' | 'received' | 'partial' | 'denied' | string;
  receivedOn: string | null;
  notes: string | null;
  createdAt: string;
}

export interface Condition {
  id: number;
  name: string;
  isServiceConnected: boolean;
  vaRating: number | null;
  bilateralLimb: string | null;
}
