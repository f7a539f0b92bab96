// Loading and changing the vault's data from screens, on TanStack Query.
//
// SHOW data — the hook loads when the component appears, shares one request
// with every other component asking the same thing, and reloads whenever
// records change anywhere:
//
//   const documents = useCommand('list_documents', { filter: {} });
//   return <Loaded result={documents}>{(list) => <DocumentList documents={list} />}</Loaded>;
//
//   <Loaded> shows "Loading…" first and a failure's message unchanged in the
//   red box. For background reads whose failure must only hide the element
//   (badges, reminders, optional cards) pass `quiet`, or read `.data` directly.
//
// CHANGE data — a change that succeeds reloads every card showing vault data:
//
//   const save = useChange('update_document');
//   save.run({ id, patch }).then((document) => onSaved(document));
//   <ErrorBox message={save.error} />
//
//   `run` settles only while the component is shown: after it is gone the
//   result is dropped (the reload still happens). Nothing is retried.
//
// SAY "records changed" yourself only for changes made outside useChange
// (a loop of `call`s, an import queue, a phone sync, a restore):
//
//   const changed = useRecordsChanged();  ...  changed();
//
//   This is the one refresh point of the main frame (`frame.changed()` is the
//   same function): every shown query reloads once, hidden ones reload when
//   next shown. Do not invalidate queries by hand.
//
// Reads that do not follow record changes (a document's file bytes, the app
// version) pass `{ followChanges: false }` so an unrelated edit does not
// reload them. The cache lives as long as the main frame: locking drops it.
import {
  QueryClient,
  QueryClientProvider,
  useMutation,
  useQuery,
  useQueryClient,
  type UseQueryResult,
} from '@tanstack/react-query';
import { createContext, useCallback, useContext, type ReactNode } from 'react';
import { CommandError, toCommandError } from '../bridge/bridge';
import { call, type CommandArgs, type CommandName, type CommandResult } from '../bridge/commands';
import { useAlive } from './hooks';

/** Query keys of reads that reload when records change. */
const FOLLOWING = 'command';
/** Query keys of reads that do not. */
const FIXED = 'command-fixed';

export function createDataClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      // Failures are shown as they are and never retried on their own; data
      // changes only through this program, so focus and network say nothing.
      queries: { retry: false, refetchOnWindowFocus: false, refetchOnReconnect: false },
      mutations: { retry: false },
    },
  });
}

/** Every shown read of vault data reloads once; hidden ones when next shown. */
function invalidateRecords(client: QueryClient): Promise<void> {
  return client.invalidateQueries({ queryKey: [FOLLOWING] });
}

const ChangedContext = createContext<(() => void) | null>(null);

/**
 * Gives the screens inside it the data cache and the one "records changed"
 * function; `onChanged` runs after each change is announced (the main frame
 * counts them for code that is not on queries yet).
 */
export function DataProvider({
  client,
  onChanged,
  children,
}: {
  client: QueryClient;
  onChanged?: () => void;
  children: ReactNode;
}) {
  const changed = useCallback(() => {
    void invalidateRecords(client);
    onChanged?.();
  }, [client, onChanged]);
  return (
    <QueryClientProvider client={client}>
      <ChangedContext.Provider value={changed}>{children}</ChangedContext.Provider>
    </QueryClientProvider>
  );
}

/** The one "records changed" function. */
export function useRecordsChanged(): () => void {
  const changed = useContext(ChangedContext);
  if (changed === null) throw new Error('useRecordsChanged outside DataProvider');
  return changed;
}

export interface CommandOptions {
  /** False: wait (the read needs something not known yet). */
  enabled?: boolean;
  /** False: this read does not reload when records change. */
  followChanges?: boolean;
  /**
   * An answer to the same read at most this old is shown as it is, not asked
   * again (records changing still reloads it). For reads that another part of
   * the screen has often just made (see useCommandReader).
   */
  reuseMs?: number;
}

export type CommandQuery<K extends CommandName> = UseQueryResult<CommandResult<K>, CommandError>;

/** Loads one command's result while the component is shown. */
export function useCommand<K extends CommandName>(
  name: K,
  args: CommandArgs<K>,
  { enabled = true, followChanges = true, reuseMs = 0 }: CommandOptions = {},
): CommandQuery<K> {
  return useQuery<CommandResult<K>, CommandError>({
    queryKey: [followChanges ? FOLLOWING : FIXED, name, args],
    queryFn: () => callWith(name, args).catch(rethrow),
    enabled,
    staleTime: reuseMs,
  });
}

export type CommandReader = <K extends CommandName>(name: K, args: CommandArgs<K>) => Promise<CommandResult<K>>;

/**
 * Reads vault data once, through the same cache as useCommand, for an answer
 * that is handled by hand (a search field's): the same read already on its
 * way is joined rather than sent twice, an answer at most `reuseMs` old is
 * taken as it is, and the answer stays `reuseMs` for a useCommand that asks
 * the same next. Arguments must be written as that useCommand writes them.
 */
export function useCommandReader(reuseMs: number): CommandReader {
  const client = useQueryClient();
  return useCallback(
    <K extends CommandName>(name: K, args: CommandArgs<K>) =>
      client.fetchQuery<CommandResult<K>, CommandError>({
        queryKey: [FOLLOWING, name, args],
        queryFn: () => callWith(name, args).catch(rethrow),
        staleTime: reuseMs,
        gcTime: reuseMs,
      }),
    [client, reuseMs],
  );
}

// `call` leaves the argument object out for commands without arguments; here
// it is always an object, which the back end reads the same.
function callWith<K extends CommandName>(name: K, args: CommandArgs<K>): Promise<CommandResult<K>> {
  return (call as (n: K, a: CommandArgs<K>) => Promise<CommandResult<K>>)(name, args);
}

function rethrow(reason: unknown): never {
  throw toCommandError(reason);
}

export interface Change<K extends CommandName> {
  /** Runs the command; settles only while the component is shown. */
  run(args: CommandArgs<K>): Promise<CommandResult<K>>;
  pending: boolean;
  /** The last failure's message, to show as it is; null when none. */
  error: string | null;
  /** Clears `error` (for example when the user edits the form again). */
  reset(): void;
}

/** A command that changes records; on success every card showing vault data reloads. */
export function useChange<K extends CommandName>(name: K): Change<K> {
  const changed = useRecordsChanged();
  const alive = useAlive();
  const mutation = useMutation<CommandResult<K>, CommandError, CommandArgs<K>>({
    mutationFn: (args) => callWith(name, args).catch(rethrow),
    onSuccess: () => changed(),
  });
  const { mutateAsync } = mutation;
  const run = useCallback(
    (args: CommandArgs<K>) =>
      new Promise<CommandResult<K>>((resolve, reject) => {
        mutateAsync(args).then(
          (result) => alive() && resolve(result),
          (reason: unknown) => alive() && reject(toCommandError(reason)),
        );
      }),
    [mutateAsync, alive],
  );
  return { run, pending: mutation.isPending, error: mutation.error?.message ?? null, reset: mutation.reset };
}
