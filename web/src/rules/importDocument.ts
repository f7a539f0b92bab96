// What the import dialog sends for one file.
import { parseTags } from './documentList';
import type { NewDocument } from './records';

/** The last component of a path, whichever separator the system uses. */
export function fileNameOf(path: string): string {
  const parts = path.split(/[\\/]/).filter((part) => part.length > 0);
  return parts[parts.length - 1] ?? path;
}

/** "scan.final.pdf" → "scan.final"; a name with no extension (or only a leading dot) stays whole. */
export function titleFromFileName(fileName: string): string {
  const dot = fileName.lastIndexOf('.');
  return dot > 0 ? fileName.slice(0, dot) : fileName;
}

export interface ImportFields {
  title: string;
  /** In list order; the first is the primary category. */
  categories: readonly string[];
  docDate: string;
  relatedConditionId: number | null;
  tags: string;
  notes: string;
}

export function defaultImportFields(fileName: string): ImportFields {
  return { title: titleFromFileName(fileName), categories: ['Other'], docDate: '', relatedConditionId: null, tags: '', notes: '' };
}

/** The `new` argument of import_document: an emptied title falls back to the file name. */
export function newDocumentOf(fields: ImportFields, fileName: string): NewDocument {
  const title = fields.title.trim();
  return {
    title: title === '' ? titleFromFileName(fileName) : title,
    category: fields.categories[0] ?? 'Other',
    extraCategories: fields.categories.slice(1),
    docDate: fields.docDate === '' ? null : fields.docDate,
    notes: fields.notes.trim() === '' ? null : fields.notes,
    relatedConditionId: fields.relatedConditionId,
    tags: parseTags(fields.tags),
  };
}
