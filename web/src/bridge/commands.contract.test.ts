// The contract between the two sides: the back end's command table (dumped
// by the command_table_dump tool of the C++ build) against the `Commands` map
// of commands.ts, read with the TypeScript checker. A command or argument
// renamed, added or dropped on one side only, an argument optional on one
// side only, or of another kind of JSON value, fails here.
//
// The tool is found in $QUILLBROOK_BUILD (default: ../build); `make test`
// builds it before this runs.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';
import { describe, expect, it } from 'vitest';

/** The kinds of JSON value an argument can be, as both sides can tell them. */
type Kind = 'string' | 'boolean' | 'number' | 'string[]' | 'number[]' | 'object' | 'array' | 'other';

interface Arg {
  name: string;
  kind: Kind;
  optional: boolean;
  /** Front side: whether the type takes null. */
  nullable?: boolean;
}
type Table = Map<string, Arg[]>;

interface DumpedCommand {
  name: string;
  args: { name: string; type: string; optional: boolean }[];
}

const BACK_END_KINDS: Record<string, Kind> = {
  string: 'string',
  bool: 'boolean',
  int: 'number',
  u32: 'number',
  number: 'number',
  stringList: 'string[]',
  intList: 'number[]',
  byteList: 'number[]',
  object: 'object',
  objectList: 'array',
  list: 'array',
};

/** Every difference, one line each; none when the two sides agree. */
export function contractDifferences(backEnd: Table, front: Table): string[] {
  const out: string[] = [];
  for (const name of backEnd.keys()) if (!front.has(name)) out.push(`${name}: missing from commands.ts`);
  for (const name of front.keys()) if (!backEnd.has(name)) out.push(`${name}: not a command of the back end`);
  for (const [name, backArgs] of backEnd) {
    const frontArgs = front.get(name);
    if (frontArgs === undefined) continue;
    for (const arg of backArgs) {
      const match = frontArgs.find((candidate) => candidate.name === arg.name);
      if (match === undefined) {
        out.push(`${name}: argument \`${arg.name}\` missing from commands.ts`);
        continue;
      }
      if (match.optional !== arg.optional) {
        out.push(
          `${name}: argument \`${arg.name}\` is ${arg.optional ? 'optional' : 'required'} in the back end, ` +
            `${match.optional ? 'optional' : 'required'} in commands.ts`,
        );
      }
      // The bridge reads absent and null alike for an optional argument.
      if (match.nullable !== undefined && match.nullable !== match.optional) {
        out.push(`${name}: argument \`${arg.name}\` ${match.optional ? 'is optional but does not take' : 'is required but takes'} null in commands.ts`);
      }
      const fits = match.kind === arg.kind || (arg.kind === 'array' && match.kind.endsWith('[]'));
      if (!fits) out.push(`${name}: argument \`${arg.name}\` is ${arg.kind} in the back end, ${match.kind} in commands.ts`);
    }
    for (const arg of frontArgs) {
      if (!backArgs.some((candidate) => candidate.name === arg.name)) {
        out.push(`${name}: argument \`${arg.name}\` is not read by the back end`);
      }
    }
  }
  return out;
}

const here = path.dirname(fileURLToPath(import.meta.url));

function backEndTable(): Table {
  const build = process.env.QUILLBROOK_BUILD ?? path.resolve(here, '../../../build');
  const tool = path.join(build, 'command_table_dump');
  if (!existsSync(tool)) {
    throw new Error(`${tool} is missing: build the back end first (make build), or set QUILLBROOK_BUILD`);
  }
  const dumped = JSON.parse(execFileSync(tool, { encoding: 'utf8' })) as DumpedCommand[];
  return new Map(
    dumped.map((command) => [
      command.name,
      command.args.map((arg) => ({ name: arg.name, kind: BACK_END_KINDS[arg.type] ?? 'other', optional: arg.optional })),
    ]),
  );
}

/** Reads the `Commands` interface of commands.ts: each command's argument names, kinds and optionality. */
function frontTable(): Table {
  const file = path.join(here, 'commands.ts');
  const program = ts.createProgram([file], {
    strict: true,
    exactOptionalPropertyTypes: true,
    target: ts.ScriptTarget.ES2022,
    module: ts.ModuleKind.ESNext,
    moduleResolution: ts.ModuleResolutionKind.Bundler,
    lib: ['lib.es2022.d.ts', 'lib.dom.d.ts'],
    skipLibCheck: true,
    noEmit: true,
  });
  const checker = program.getTypeChecker();
  const source = program.getSourceFile(file)!;
  const map = source.statements.find(
    (statement): statement is ts.InterfaceDeclaration =>
      ts.isInterfaceDeclaration(statement) && statement.name.text === 'Commands',
  );
  if (map === undefined) throw new Error('commands.ts has no interface Commands');
  const commands = checker.getTypeAtLocation(map);
  const table: Table = new Map();
  for (const command of checker.getPropertiesOfType(commands)) {
    const entry = checker.getTypeOfSymbolAtLocation(command, map);
    const argsSymbol = checker.getPropertyOfType(entry, 'args');
    if (argsSymbol === undefined) throw new Error(`${command.name} has no args`);
    const args = checker.getTypeOfSymbolAtLocation(argsSymbol, map);
    table.set(
      command.name,
      checker.getPropertiesOfType(args).map((arg) => {
        const type = checker.getTypeOfSymbolAtLocation(arg, map);
        return {
          name: arg.name,
          optional: (arg.flags & ts.SymbolFlags.Optional) !== 0,
          nullable: checker.getNonNullableType(type) !== type,
          kind: kindOf(checker, checker.getNonNullableType(type)),
        };
      }),
    );
  }
  return table;
}

function kindOf(checker: ts.TypeChecker, type: ts.Type): Kind {
  const parts = type.isUnion() ? type.types : [type];
  const all = (flags: ts.TypeFlags) => parts.every((part) => (part.flags & flags) !== 0);
  if (all(ts.TypeFlags.StringLike)) return 'string';
  if (all(ts.TypeFlags.BooleanLike)) return 'boolean';
  if (all(ts.TypeFlags.NumberLike)) return 'number';
  if (parts.every((part) => checker.isArrayType(part) || checker.isTupleType(part))) {
    if (parts.length !== 1 || !checker.isArrayType(type)) return 'array';
    const element = kindOf(checker, checker.getTypeArguments(type as ts.TypeReference)[0]!);
    return element === 'string' ? 'string[]' : element === 'number' ? 'number[]' : 'array';
  }
  if (all(ts.TypeFlags.Object)) return 'object';
  return 'other';
}

describe('command contract', () => {
  it('the interface names every command and argument as the back end reads them', () => {
    expect(contractDifferences(backEndTable(), frontTable())).toEqual([]);
  }, 60_000);

  const base = (): Table =>
    new Map([
      ['unlock', [{ name: 'password', kind: 'string', optional: false }]],
      ['set_auto_backup_dir', [{ name: 'dir', kind: 'string', optional: true }]],
    ]);
  const changed = (edit: (table: Table) => void): Table => {
    const table = base();
    edit(table);
    return table;
  };

  it.each([
    {
      case: 'an argument renamed',
      front: changed((t) => t.set('unlock', [{ name: 'passphrase', kind: 'string', optional: false }])),
      expected: ['unlock: argument `password` missing from commands.ts', 'unlock: argument `passphrase` is not read by the back end'],
    },
    {
      case: 'an argument optional on one side',
      front: changed((t) => t.set('set_auto_backup_dir', [{ name: 'dir', kind: 'string', optional: false }])),
      expected: ['set_auto_backup_dir: argument `dir` is optional in the back end, required in commands.ts'],
    },
    {
      case: 'an optional argument that does not take null',
      front: changed((t) => t.set('set_auto_backup_dir', [{ name: 'dir', kind: 'string', optional: true, nullable: false }])),
      expected: ['set_auto_backup_dir: argument `dir` is optional but does not take null in commands.ts'],
    },
    {
      case: 'an argument of another kind',
      front: changed((t) => t.set('unlock', [{ name: 'password', kind: 'number', optional: false }])),
      expected: ['unlock: argument `password` is string in the back end, number in commands.ts'],
    },
    {
      case: 'a command on one side only',
      front: changed((t) => {
        t.delete('unlock');
        t.set('unlock_now', []);
      }),
      expected: ['unlock: missing from commands.ts', 'unlock_now: not a command of the back end'],
    },
  ])('finds $case', ({ front, expected }) => {
    expect(contractDifferences(base(), front)).toEqual(expected);
    expect(contractDifferences(base(), base())).toEqual([]);
  });
});
